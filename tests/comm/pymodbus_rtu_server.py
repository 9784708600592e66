#!/usr/bin/env python3
"""A Modbus RTU server of the pymodbus project on a pseudo-terminal, as an
independent peer for our master.

Two pseudo-terminals are bridged: pymodbus opens one as its serial port, the
master opens the other. The path for the master is the first line printed.
Holding registers 0..99 hold 100..199; other addresses are refused with
exception 2. The server ends when its standard input closes.
"""

import argparse
import asyncio
import logging
import os
import select
import sys
import threading
import tty

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusSerialServer
from pymodbus.transaction import ModbusRtuFramer


def raw_pty():
    master, slave = os.openpty()
    tty.setraw(master)
    return master, slave, os.ttyname(slave)


def bridge(a, b):
    """Copies bytes both ways between two pseudo-terminal masters."""
    while True:
        ready, _, _ = select.select([a, b], [], [])
        for src in ready:
            dst = b if src == a else a
            try:
                data = os.read(src, 4096)
            except OSError:
                continue
            while data:
                n = os.write(dst, data)
                data = data[n:]


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


async def serve(path, client_path, unit):
    block = ModbusSequentialDataBlock(0, [100 + i for i in range(100)])
    slave = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={unit: slave}, single=False)
    server = ModbusSerialServer(context, framer=ModbusRtuFramer, port=path, baudrate=38400, bytesize=8,
                                parity="N", stopbits=2, ignore_missing_slaves=True)
    await server.start()
    # Only now is the server listening on its end.
    print(client_path, flush=True)
    await server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--unit", type=int, default=1)
    args = parser.parse_args()
    logging.basicConfig(level=logging.CRITICAL)

    server_master, server_slave, server_path = raw_pty()
    client_master, client_slave, client_path = raw_pty()
    threading.Thread(target=bridge, args=(server_master, client_master), daemon=True).start()
    threading.Thread(target=watch_stdin, daemon=True).start()
    # Both slave ends stay open here, so neither master sees a hang-up while
    # a port is closed and opened again.
    asyncio.run(serve(server_path, client_path, args.unit))


if __name__ == "__main__":
    main()
