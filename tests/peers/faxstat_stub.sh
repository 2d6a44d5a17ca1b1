#!/bin/sh
# Stands in for the fax spool's status program: counts its calls in $FAX_PEER_DIR/faxstat.count
# and lists job 7 as sending until $FAX_PEER_DONE_AFTER calls have been made ("never": always).
count_file="$FAX_PEER_DIR/faxstat.count"
count=$(cat "$count_file" 2>/dev/null || echo 0)
count=$((count + 1))
echo "$count" > "$count_file"
echo "Modem ttyS0: Running and idle"
echo ""
echo "JID  Pri S  Owner Number       Pages Dials     TTS Status"
if [ "$FAX_PEER_DONE_AFTER" != "never" ] && [ "$count" -ge "$FAX_PEER_DONE_AFTER" ]; then
    echo "done"
else
    echo "7    127 R station 5551234567  0:1   0:12"
fi
