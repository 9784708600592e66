#!/usr/bin/env bash
# Tries the README's two commands as a new user would, in a fresh Debian 12 root:
# the committed tree is copied in, scripts/test.sh installs, builds and tests, and
# scripts/run.sh must start the program (still running 20 s after it started).
# Usage (as root): scripts/fresh-root.sh DIR   — DIR is made with debootstrap when
# it does not exist yet. The mirror is the one this machine's apt uses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:?usage: fresh-root.sh DIR}")
mirror=${DEBIAN_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
  grep -oE 'https?://[^ ]+/debian( |$)' | head -1 | tr -d ' ' || true)}
[ -d "$dir" ] || debootstrap --variant=minbase bookworm "$dir" "${mirror:-http://deb.debian.org/debian}"

rm -rf "$dir/root/arvexqx" && mkdir -p "$dir/root/arvexqx"
git -C "$root" archive HEAD | tar -x -C "$dir/root/arvexqx"
cp /etc/resolv.conf "$dir/etc/resolv.conf"
for m in proc dev dev/pts; do mountpoint -q "$dir/$m" && umount "$dir/$m"; done
mount -t proc proc "$dir/proc"
mount --bind /dev "$dir/dev"
mount --bind /dev/pts "$dir/dev/pts"
trap 'umount "$dir/dev/pts" "$dir/dev" "$dir/proc"' EXIT

chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/arvexqx && scripts/test.sh || exit
    QT_QPA_PLATFORM=offscreen scripts/run.sh & pid=$!
    # run.sh builds (nothing left to do) and then becomes the program.
    for i in $(seq 300); do
      case $(readlink /proc/$pid/exe) in */ArvexQXComm) break;; "") wait $pid; exit;; esac
      sleep 1
    done
    sleep 20
    case $(readlink /proc/$pid/exe) in
      */ArvexQXComm) echo "scripts/run.sh: the program runs"; kill $pid; wait $pid; exit 0;;
    esac
    wait $pid; rc=$?; echo "scripts/run.sh: exit $rc"; exit $rc'
