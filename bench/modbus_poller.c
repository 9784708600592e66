/* The peer of the program while online: libmodbus polling all parameters of
 * one controller the way the program's scan does (reads of up to 125
 * registers from 0 up), each reply followed by the same end-of-frame silence.
 * Runs until killed; the bench reads its CPU time from /proc.
 *
 *   modbus_poller DEVICE SILENCE_MS [PARAMETERS] */
#include <modbus.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s DEVICE SILENCE_MS [PARAMETERS]\n", argv[0]);
        return 2;
    }
    const int silence = atoi(argv[2]);
    const int count = argc > 3 ? atoi(argv[3]) : 547;
    modbus_t *ctx = modbus_new_rtu(argv[1], 38400, 'N', 8, 2);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        fprintf(stderr, "libmodbus: %s\n", modbus_strerror(errno));
        return 1;
    }
    modbus_set_response_timeout(ctx, 1, 0);
    printf("polling\n");
    fflush(stdout);
    uint16_t regs[125];
    const struct timespec pause = {silence / 1000, (long)(silence % 1000) * 1000000L};
    for (;;) {
        for (int start = 0; start < count; start += 125) {
            const int n = count - start < 125 ? count - start : 125;
            modbus_read_registers(ctx, start, n, regs);
            nanosleep(&pause, NULL);
        }
    }
}
