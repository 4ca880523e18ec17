# shellcheck shell=bash
# Waiting, in a test script, for what a desktop (Wine, its installer) does in its own time: the
# shell's form of waiting.py's wait_for.

# wait_until <seconds> <command> [argument...]: runs the command every 0.2 s until it succeeds
# (then returns 0), for at most the given seconds (then returns 1).
wait_until()
{
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}
