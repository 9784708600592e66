/* The peer of the parameter-file figures: the same statements on the SQLite C
 * library that the program issues to load and to save a parameter file.
 *
 *   sqlite_file load FILE N     (FILE as the program saves it)
 *   sqlite_file save FILE N
 * prints: operation, N, wall seconds, CPU seconds. */
#include <sqlite3.h>

#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define PARAMS 547

static double clock_s(clockid_t id)
{
    struct timespec ts;
    clock_gettime(id, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

/* Prints the failing step and SQLite's message for it, then ends the process with status 1; a null
   handle prints an empty message, as the temporary-file and rename failures do. */
static void fail(sqlite3 *db, const char *what)
{
    fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    exit(1);
}

/* Runs SQL that returns no rows and ends the process on any result other than SQLITE_OK, naming
   the statement that failed. */
static void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, NULL, NULL, NULL) != SQLITE_OK)
        fail(db, sql);
}

/* Looks a column up by its exact name in the prepared statement's result; the search is
   case-sensitive, and -1 means the column is absent. */
static int column_index(sqlite3_stmt *s, const char *name)
{
    for (int i = 0; i < sqlite3_column_count(s); ++i)
        if (strcmp(sqlite3_column_name(s, i), name) == 0)
            return i;
    return -1;
}

/* The first record of a table, every field taken as text. */
static long first_record(sqlite3 *db, const char *table)
{
    /* Sums the text length of every field of the table's lowest rowid. A NULL field counts 0, and
       an empty table gives 0. */
    char sql[128];
    snprintf(sql, sizeof sql, "SELECT * FROM \"%s\" ORDER BY rowid LIMIT 1", table);
    sqlite3_stmt *s;
    long bytes = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &s, NULL) != SQLITE_OK)
        fail(db, sql);
    if (sqlite3_step(s) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const unsigned char *t = sqlite3_column_text(s, i);
            bytes += t ? (long)strlen((const char *)t) : 0;
        }
    sqlite3_finalize(s);
    return bytes;
}

static long load(const char *path)
{
    sqlite3 *db;
    long sum = 0;
    /* The file is opened read-only, so a load never changes it. */
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK)
        fail(db, path);
    sqlite3_stmt *s;
    /* The integrity check must answer "ok" in its first row before anything is read. */
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, NULL) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW
        || strcmp((const char *)sqlite3_column_text(s, 0), "ok") != 0)
        fail(db, "quick_check");
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &s, NULL) != SQLITE_OK)
        fail(db, "tables");
    /* Adds up the lengths of the table names so that the listing is really read. */
    while (sqlite3_step(s) == SQLITE_ROW)
        sum += (long)strlen((const char *)sqlite3_column_text(s, 0));
    sqlite3_finalize(s);

    if (sqlite3_prepare_v2(db, "SELECT * FROM \"Settings\" ORDER BY rowid LIMIT ?", -1, &s, NULL) != SQLITE_OK)
        fail(db, "settings");
    /* Reads at most PARAMS records in rowid order, as the program reads one per parameter. */
    sqlite3_bind_int(s, 1, PARAMS);
    static const char *numbers[] = {"Min", "Max", "Attributes", "Preset", "Value"};
    /* Holds the positions of the five numeric columns, then the position of Name. They are looked
       up once, before stepping, because the result's columns are fixed once the statement is
       prepared. */
    int columns[6];
    for (int f = 0; f < 5; ++f)
        columns[f] = column_index(s, numbers[f]);
    columns[5] = column_index(s, "Name");
    char *names[PARAMS];
    int k = 0;
    while (sqlite3_step(s) == SQLITE_ROW && k < PARAMS) {
        for (int f = 0; f < 5; ++f) {
            const char *t = (const char *)sqlite3_column_text(s, columns[f]);
            char *end;
            /* Each numeric field is stored as text and must parse whole in base 10. "-100000"
               passes, but "12a" leaves end at 'a' and fails. An empty string parses as 0. */
            sum += strtol(t, &end, 10);
            if (*end)
                fail(db, "not an integer");
        }
        /* Copies the name out before the next step can invalidate SQLite's text buffer; the copies
           are freed after the loop. */
        names[k++] = strdup((const char *)sqlite3_column_text(s, columns[5]));
    }
    sqlite3_finalize(s);
    for (int i = 0; i < k; ++i)
        free(names[i]);
    sum += first_record(db, "Properties");
    /* Reads only the first record of each calibration table, which is all that save writes. */
    sum += first_record(db, "CtcwData") + first_record(db, "BrakeData") + first_record(db, "TurretData");
    sqlite3_close(db);
    return sum;
}

static void create_table(sqlite3 *db, const char *table, const char *const *fields, int n)
{
    char sql[1024];
    int at = snprintf(sql, sizeof sql, "CREATE TABLE \"%s\" (", table);
    for (int i = 0; i < n; ++i)
        at += snprintf(sql + at, sizeof sql - (size_t)at, "%s\"%s\" TEXT", i ? ", " : "", fields[i]);
    snprintf(sql + at, sizeof sql - (size_t)at, ")");
    exec(db, sql);
}

static sqlite3_stmt *prepare_insert(sqlite3 *db, const char *table, int n)
{
    char sql[512];
    int at = snprintf(sql, sizeof sql, "INSERT INTO \"%s\" VALUES (", table);
    for (int i = 0; i < n; ++i)
        at += snprintf(sql + at, sizeof sql - (size_t)at, "%s?", i ? ", " : "");
    snprintf(sql + at, sizeof sql - (size_t)at, ")");
    sqlite3_stmt *s;
    if (sqlite3_prepare_v2(db, sql, -1, &s, NULL) != SQLITE_OK)
        fail(db, sql);
    return s;
}

static void calibration(sqlite3 *db, const char *table, int n)
{
    const char *fields[16];
    char names[16][16];
    for (int i = 0; i < n; ++i) {
        snprintf(names[i], sizeof names[i], "Field%d", i);
        fields[i] = names[i];
    }
    create_table(db, table, fields, n);
    sqlite3_stmt *s = prepare_insert(db, table, n);
    for (int i = 0; i < n; ++i)
        sqlite3_bind_text(s, i + 1, "", 0, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(db, table);
    sqlite3_finalize(s);
}

static void save(const char *path)
{
    char *copy = strdup(path);
    const char *folder = dirname(copy);
    char temp[4096];
    /* The temporary file sits in the target's own folder, so the final rename stays on one
       filesystem and replaces the file in one step. strdup is needed because dirname may modify
       its argument. */
    snprintf(temp, sizeof temp, "%s/.sqlite-save-XXXXXX", folder);
    int fd = mkstemp(temp);
    if (fd < 0)
        fail(NULL, "mkstemp");
    close(fd);

    sqlite3 *db;
    /* mkstemp leaves an empty file, and SQLite treats a zero-length file as an empty database. */
    if (sqlite3_open_v2(temp, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NULL) != SQLITE_OK)
        fail(db, temp);
    /* One transaction holds every table and row, so the file is written once at COMMIT. */
    exec(db, "BEGIN");
    static const char *settings[] = {"Tag", "Min", "Max", "Attributes", "Preset", "Value", "Name"};
    create_table(db, "Settings", settings, 7);
    sqlite3_stmt *s = prepare_insert(db, "Settings", 7);
    for (int k = 0; k < PARAMS; ++k) {
        char text[6][16];
        /* Tag, Min, Max, Attributes, Preset and Value, each bound as text. For k = 10 the row is
           10, -100000, 100000, 0, 3, 10. */
        const long values[6] = {k, -100000, 100000, 0, k % 7, k % 13};
        for (int f = 0; f < 6; ++f) {
            snprintf(text[f], sizeof text[f], "%ld", values[f]);
            sqlite3_bind_text(s, f + 1, text[f], -1, SQLITE_TRANSIENT);
        }
        char name[32];
        snprintf(name, sizeof name, "Parameter %d", k);
        sqlite3_bind_text(s, 7, name, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE)
            fail(db, "insert");
        /* Resetting lets the same prepared insert run for the next parameter; each bind replaces
           the previous value. */
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    static const char *properties[] = {"Name",   "DeviceType", "Enabled", "Notes",  "Notes2",
                                       "Notes3", "Notes4",     "Notes5",  "ParamCountHardware", "NetworkAddress"};
    create_table(db, "Properties", properties, 10);
    s = prepare_insert(db, "Properties", 10);
    /* Gives one value per Properties column in order; ParamCountHardware matches PARAMS. */
    static const char *values[] = {"Unnamed", "QX", "True", "", "", "", "", "", "547", "1"};
    for (int i = 0; i < 10; ++i)
        sqlite3_bind_text(s, i + 1, values[i], -1, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(db, "properties");
    sqlite3_finalize(s);
    calibration(db, "CtcwData", 9);
    calibration(db, "BrakeData", 8);
    calibration(db, "TurretData", 11);
    exec(db, "COMMIT");
    sqlite3_close(db);

    /* mkstemp creates the file readable by its owner only, so the mode is widened before the file
       takes the target's name. */
    if (chmod(temp, 0644) != 0 || rename(temp, path) != 0)
        fail(NULL, "rename");
    /* Syncing the folder makes the rename itself durable; a folder that cannot be opened is
       skipped. */
    fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    free(copy);
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s load|save FILE N\n", argv[0]);
        return 2;
    }
    const int loading = strcmp(argv[1], "load") == 0;
    /* A count that is zero, negative or not a number runs once. */
    const int n = atoi(argv[3]) > 0 ? atoi(argv[3]) : 1;
    long sum = 0;
    /* Both clocks span all n repetitions, so the printed times are totals, not times per run. */
    const double wall0 = clock_s(CLOCK_MONOTONIC);
    const double cpu0 = clock_s(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < n; ++i) {
        if (loading)
            sum += load(argv[2]);
        else
            save(argv[2]);
    }
    printf("%s %d %.6f %.6f\n", argv[1], n, clock_s(CLOCK_MONOTONIC) - wall0, clock_s(CLOCK_PROCESS_CPUTIME_ID) - cpu0);
    /* The exit status is 1 only when the load checksum is exactly -1; otherwise it is 0. */
    return sum == -1;
}
