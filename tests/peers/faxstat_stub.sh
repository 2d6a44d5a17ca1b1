#!/bin/sh
# Stands in for the fax spool's status program. "-s" (the send queue) counts its calls in
# $FAX_PEER_DIR/faxstat.count and lists job 7 as sending until $FAX_PEER_DONE_AFTER calls have
# been made ("never": always). "-d" (the done queue) lists job 7 in the state
# $FAX_PEER_FINAL_STATE (D when unset; "none" leaves it out).
echo "Modem ttyS0: Running and idle"
echo ""
echo "JID  Pri S  Owner Number       Pages Dials     TTS Status"
if [ "$1" = "-d" ]; then
    state="${FAX_PEER_FINAL_STATE:-D}"
    if [ "$state" != "none" ]; then
        echo "7    127 $state station 5551234567  1:1   1:12"
    fi
    exit 0
fi
count_file="$FAX_PEER_DIR/faxstat.count"
count=$(cat "$count_file" 2>/dev/null || echo 0)
count=$((count + 1))
echo "$count" > "$count_file"
if [ "$FAX_PEER_DONE_AFTER" != "never" ] && [ "$count" -ge "$FAX_PEER_DONE_AFTER" ]; then
    echo "done"
else
    echo "7    127 R station 5551234567  0:1   0:12"
fi
