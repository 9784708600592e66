/* The peer of the Modbus master's CPU per request: libmodbus against the same
 * simulated controller, each request followed by the same end-of-frame
 * silence the master waits for.
 *
 *   modbus_client DEVICE SILENCE_MS REQUESTS
 * prints one line per case: name, requests, wall seconds, CPU seconds, failed. */
#include <modbus.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double clock_s(clockid_t id)
{
    struct timespec ts;
    clock_gettime(id, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void pause_ms(int ms)
{
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s DEVICE SILENCE_MS REQUESTS\n", argv[0]);
        return 2;
    }
    const char *device = argv[1];
    const int silence = atoi(argv[2]);
    const int requests = atoi(argv[3]);

    modbus_t *ctx = modbus_new_rtu(device, 38400, 'N', 8, 2);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        fprintf(stderr, "libmodbus: %s\n", modbus_strerror(errno));
        return 1;
    }
    modbus_set_response_timeout(ctx, 1, 0);

    uint16_t regs[125];
    uint16_t data[123];
    for (int i = 0; i < 123; ++i)
        data[i] = (uint16_t)(i % 2 ? i : 0);

    for (int c = 0; c < 3; ++c) {
        static const char *names[] = {"read1", "read125", "write123"};
        int failed = 0;
        const double wall0 = clock_s(CLOCK_MONOTONIC);
        const double cpu0 = clock_s(CLOCK_PROCESS_CPUTIME_ID);
        for (int i = 0; i < requests; ++i) {
            int rc;
            if (c == 0)
                rc = modbus_read_registers(ctx, 20, 1, regs);
            else if (c == 1)
                rc = modbus_read_registers(ctx, 0, 125, regs);
            else
                rc = modbus_write_registers(ctx, 200, 123, data);
            if (rc < 0)
                ++failed;
            pause_ms(silence);
        }
        printf("%s %d %.6f %.6f %d\n", names[c], requests, clock_s(CLOCK_MONOTONIC) - wall0,
               clock_s(CLOCK_PROCESS_CPUTIME_ID) - cpu0, failed);
        fflush(stdout);
    }
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
