#!/bin/sh
# Stands in for the fax spool's send program: each argument on a line of its own in
# $FAX_PEER_DIR/sendfax.args (an "=== end ===" line after each call), then the spool's answer.
for arg in "$@"; do
    printf '%s\n' "$arg" >> "$FAX_PEER_DIR/sendfax.args"
done
printf "=== end ===\n" >> "$FAX_PEER_DIR/sendfax.args"
echo "request id is 7 (group id 7) for host localhost (1 file)"
