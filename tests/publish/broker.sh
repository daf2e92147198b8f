# Sourced: a Mosquitto of the test's own on 127.0.0.1 in folder $BROKER_DIR, at a port nobody else
# uses, that takes the one user below with its password and nobody without one. Used around the
# connection's tests (with-broker.sh) and by the end-to-end tests, which stop it and start it
# again at the same port.
# The end-to-end tests keep it in their work folder.
BROKER_DIR=${BROKER_DIR:-$WORK/broker}
mkdir -p "$BROKER_DIR"
BROKER_USER=quenlo
BROKER_PASSWORD='s3cret wörd'
BROKER_PID=""
BROKER_PORT=""

# Writes the password file; once, before the first start_broker.
broker_users() {
    mosquitto_passwd -c -b "$BROKER_DIR/passwords" "$BROKER_USER" "$BROKER_PASSWORD"
}

# Starts Mosquitto and waits until it takes a message: at port $1 when given, or at a free one
# (three tries: another program could take a free port before Mosquitto does). Sets BROKER_PID
# and BROKER_PORT; returns 1 when it did not come up.
start_broker() {
    local wanted=${1:-} attempt port owner=""
    # Started as root, Mosquitto would become the mosquitto user, who cannot read this folder.
    [ "$(id -u)" -eq 0 ] && owner="user root"
    for attempt in 1 2 3; do
        port=$wanted
        [ -n "$port" ] ||
            port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
        cat >"$BROKER_DIR/mosquitto.conf" <<CONF
listener $port 127.0.0.1
allow_anonymous false
password_file $BROKER_DIR/passwords
persistence false
log_dest file $BROKER_DIR/mosquitto.log
$owner
CONF
        mosquitto -c "$BROKER_DIR/mosquitto.conf" &
        BROKER_PID=$!
        for _ in $(seq 50); do
            if mosquitto_pub -h 127.0.0.1 -p "$port" -u "$BROKER_USER" -P "$BROKER_PASSWORD" \
                -t quenlo/test/up -m up 2>/dev/null; then
                BROKER_PORT=$port
                return 0
            fi
            kill -0 "$BROKER_PID" 2>/dev/null || break
            sleep 0.1
        done
        stop_broker
        # A port asked for is still held by the broker before: it is given a moment.
        [ -n "$wanted" ] && sleep 1
    done
    return 1
}

# Starts a broker that takes connections and never reads a byte of them, at a free port on
# 127.0.0.1; sets DEAD_BROKER_PORT. stop_broker ends it too.
DEAD_BROKER_PID=""
DEAD_BROKER_PORT=""
start_dead_broker() {
    DEAD_BROKER_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 -c '
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(16)
held = []
while True:
    held.append(s.accept()[0])' "$DEAD_BROKER_PORT" &
    DEAD_BROKER_PID=$!
    sleep 0.5
}

stop_broker() {
    if [ -n "$DEAD_BROKER_PID" ]; then
        kill "$DEAD_BROKER_PID" 2>/dev/null || true
        wait "$DEAD_BROKER_PID" 2>/dev/null || true
        DEAD_BROKER_PID=""
    fi
    if [ -n "$BROKER_PID" ]; then
        kill "$BROKER_PID" 2>/dev/null || true
        wait "$BROKER_PID" 2>/dev/null || true
    fi
    BROKER_PID=""
}

# Subscribes to every message under topic prefix $1 in the background, QoS 1, writing each to
# file $2 as "time<TAB>topic<TAB>retained<TAB>payload"; adds the subscriber's pid to
# BROKER_SUBSCRIBERS, which stop_subscribers ends.
BROKER_SUBSCRIBERS=()
subscribe() {
    mosquitto_sub -h 127.0.0.1 -p "$BROKER_PORT" -u "$BROKER_USER" -P "$BROKER_PASSWORD" -q 1 \
        -F '%U	%t	%r	%p' -t "$1/#" >"$2" 2>"$2.err" &
    BROKER_SUBSCRIBERS+=($!)
}

stop_subscribers() {
    local s
    for s in "${BROKER_SUBSCRIBERS[@]}"; do kill "$s" 2>/dev/null || true; done
    BROKER_SUBSCRIBERS=()
}

# The one retained message of topic $1 now, as "retained<TAB>payload", or nothing.
retained() {
    mosquitto_sub -h 127.0.0.1 -p "$BROKER_PORT" -u "$BROKER_USER" -P "$BROKER_PASSWORD" \
        -C 1 -W 5 -F '%r	%p' -t "$1" 2>/dev/null || true
}

# Waits up to 45 s until subscriber file $1 holds record number $2 or a later one; returns 1,
# saying the newest it holds, when it does not.
wait_for_record() {
    local newest=""
    for _ in $(seq 450); do
        newest=$(sed -n 's/.*"record":\([0-9]*\),.*/\1/p' "$1" | tail -n 1)
        [ -n "$newest" ] && [ "$newest" -ge "$2" ] && return 0
        sleep 0.1
    done
    echo "newest record ${newest:-none} of $2"
    return 1
}

# Waits up to 5 s until subscriber file $1 holds "offline" on the status topic of prefix $2, as
# the broker sends it for a client gone without a word (its will), and then finds it retained;
# returns 1, saying what it found, when it does not.
wait_for_offline() {
    for _ in $(seq 50); do
        grep -q "	$2/status	0	offline\$" "$1" && break
        sleep 0.1
    done
    grep -q "	$2/status	0	offline\$" "$1" || { echo "no offline: $(cat "$1")"; return 1; }
    [ "$(retained "$2/status")" = "1	offline" ] || { echo "offline not retained"; return 1; }
}

# An outage of the broker: stopped for 20 s and started again at its port, with a subscriber to
# prefix $1 of its own writing to file $2 once it is back (the broker keeps nothing across a
# restart). Returns 1 when it did not start again.
broker_outage() {
    stop_broker
    sleep 20
    start_broker "$BROKER_PORT" || return 1
    subscribe "$1" "$2"
}
