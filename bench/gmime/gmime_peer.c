/* The GMime side of the parser benchmark: does with libgmime-3.0 the work our parser does per mail.
 *
 * Usage: gmime_peer [--header-only] TEXTFILE ATTFDIR < list of mail paths
 *
 * Full mode, for each mail: parse it, decode Subject, From (name and address), To, Cc and Date,
 * write the text of its text/plain parts converted to UTF-8 into TEXTFILE (created anew per mail; the
 * tags stripped from the HTML parts when it has no plain part), and write the decoded content of every
 * attachment and inline non-text part into ATTFDIR under its file name. --header-only reads only the
 * header block of each mail and decodes the same fields.
 *
 * Prints one line: "mails=N texts=N attachments=N bytes=N ms=T cpu_ms=C user_ms=U sys_ms=S", T being
 * the milliseconds of the loop over the mails alone (clock_gettime, CLOCK_MONOTONIC), C the processor
 * time it took (CLOCK_PROCESS_CPUTIME_ID, user and system) and U and S its user and system parts
 * (getrusage); reading the list is not timed. */

#include <errno.h>
#include <fcntl.h>
#include <gmime/gmime.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    const char* attfDir;
    FILE* text;
    int partNumber;
    int plainWritten;
    GPtrArray* htmlParts; /* HTML text parts, used when the mail has no plain part */
    long texts;
    long attachments;
    long bytes;
} MailWork;

static double UsageMs(const struct timeval* time) {
    return (double)time->tv_sec * 1000.0 + (double)time->tv_usec / 1000.0;
}

static double NowMs(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6;
}

/* A plain file name inside the folder: no "/", no control bytes, no leading dots. */
static void SafeName(const char* name, char* out, size_t size) {
    size_t n = 0;
    while (*name == '.')
        ++name;
    for (; *name && n + 1 < size; ++name) {
        unsigned char c = (unsigned char)*name;
        out[n++] = (c < 0x20 || c == '/' || c == '\\') ? '_' : (char)c;
    }
    out[n] = '\0';
    if (n == 0)
        snprintf(out, size, "unnamed");
}

static long CountHeaderFields(GMimeMessage* message) {
    long bytes = 0;
    const char* subject = g_mime_message_get_subject(message);
    if (subject)
        bytes += (long)strlen(subject);
    InternetAddressList* lists[] = {g_mime_message_get_from(message), g_mime_message_get_to(message),
                                    g_mime_message_get_cc(message)};
    for (size_t i = 0; i < G_N_ELEMENTS(lists); ++i) {
        if (!lists[i] || internet_address_list_length(lists[i]) == 0)
            continue;
        char* line = internet_address_list_to_string(lists[i], NULL, FALSE);
        bytes += (long)strlen(line);
        g_free(line);
        if (i == 0) { /* the sender's name and address apart, as the header record keeps them */
            InternetAddress* first = internet_address_list_get_address(lists[i], 0);
            const char* name = internet_address_get_name(first);
            if (name)
                bytes += (long)strlen(name);
            if (INTERNET_ADDRESS_IS_MAILBOX(first))
                bytes += (long)strlen(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(first)));
        }
    }
    GDateTime* date = g_mime_message_get_date(message);
    if (date) {
        char* text = g_date_time_format(date, "%H:%M %d/%m/%Y");
        bytes += (long)strlen(text);
        g_free(text);
    }
    return bytes;
}

static void WriteText(MailWork* work, const char* text, size_t length) {
    fwrite(text, 1, length, work->text);
    fwrite("\r\n", 1, 2, work->text);
    work->bytes += (long)length;
    ++work->texts;
}

/* The text of a text part in UTF-8; invalid UTF-8 is mended. */
static char* TextOf(GMimeTextPart* part) {
    char* text = g_mime_text_part_get_text(part);
    if (text && !g_utf8_validate(text, -1, NULL)) {
        char* valid = g_utf8_make_valid(text, -1);
        g_free(text);
        text = valid;
    }
    return text;
}

/* The visible text of an HTML page: tags dropped, the common entities decoded. */
static void WriteHtmlAsText(MailWork* work, const char* html) {
    GString* out = g_string_sized_new(strlen(html));
    for (const char* p = html; *p;) {
        if (*p == '<') {
            const char* end = strchr(p, '>');
            if (!end)
                break;
            if (g_ascii_strncasecmp(p, "<br", 3) == 0 || g_ascii_strncasecmp(p, "<p", 2) == 0)
                g_string_append(out, "\r\n");
            p = end + 1;
        } else if (*p == '&') {
            static const struct {
                const char* entity;
                char c;
            } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&nbsp;", ' '}};
            size_t i = 0;
            for (; i < G_N_ELEMENTS(kEntities); ++i) {
                size_t n = strlen(kEntities[i].entity);
                if (strncmp(p, kEntities[i].entity, n) == 0) {
                    g_string_append_c(out, kEntities[i].c);
                    p += n;
                    break;
                }
            }
            if (i == G_N_ELEMENTS(kEntities))
                g_string_append_c(out, *p++);
        } else {
            g_string_append_c(out, *p++);
        }
    }
    WriteText(work, out->str, out->len);
    g_string_free(out, TRUE);
}

static GMimeStream* CreateFileStream(MailWork* work, const char* name) {
    char safe[256];
    SafeName(name, safe, sizeof safe);
    char* path = g_build_filename(work->attfDir, safe, NULL);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    g_free(path);
    return fd < 0 ? NULL : g_mime_stream_fs_new(fd);
}

static void SaveObject(MailWork* work, GMimeObject* object, const char* name) {
    GMimeStream* stream = CreateFileStream(work, name);
    if (!stream)
        return;
    ssize_t written =
        GMIME_IS_PART(object)
            ? g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(GMIME_PART(object)), stream)
            : g_mime_object_write_to_stream(
                  GMIME_OBJECT(g_mime_message_part_get_message(GMIME_MESSAGE_PART(object))), NULL, stream);
    g_object_unref(stream);
    if (written > 0)
        work->bytes += (long)written;
    ++work->attachments;
}

static void VisitPart(GMimeObject* parent, GMimeObject* object, gpointer data) {
    (void)parent;
    MailWork* work = data;
    ++work->partNumber;
    char fallback[32];
    snprintf(fallback, sizeof fallback, "Temp%d.txt", work->partNumber);
    if (GMIME_IS_MESSAGE_PART(object)) {
        SaveObject(work, object, fallback);
        return;
    }
    if (!GMIME_IS_PART(object))
        return; /* multipart containers */
    GMimePart* part = GMIME_PART(object);
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (GMIME_IS_TEXT_PART(object) && !g_mime_part_is_attachment(part)) {
        if (g_mime_content_type_is_type(type, "text", "html")) {
            g_ptr_array_add(work->htmlParts, object);
            return;
        }
        char* text = TextOf(GMIME_TEXT_PART(object));
        if (text) {
            WriteText(work, text, strlen(text));
            work->plainWritten = 1;
            g_free(text);
        }
        return;
    }
    const char* name = g_mime_part_get_filename(part);
    if (!name)
        name = g_mime_part_get_content_id(part);
    SaveObject(work, object, name ? name : fallback);
}

static void ParseFullMail(const char* path, MailWork* work, const char* textPath) {
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return;
    GMimeStream* stream = g_mime_stream_fs_new(fd);
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, NULL);
    if (message) {
        work->bytes += CountHeaderFields(message);
        work->text = fopen(textPath, "wb");
        work->partNumber = 0;
        work->plainWritten = 0;
        g_ptr_array_set_size(work->htmlParts, 0);
        if (work->text) {
            g_mime_message_foreach(message, VisitPart, work);
            for (guint i = 0; !work->plainWritten && i < work->htmlParts->len; ++i) {
                char* html = TextOf(GMIME_TEXT_PART(g_ptr_array_index(work->htmlParts, i)));
                if (html) {
                    WriteHtmlAsText(work, html);
                    g_free(html);
                }
            }
            fclose(work->text);
        }
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
}

/* Only the header block is read (up to the first empty line) and parsed. */
static void ParseHeaderOnly(const char* path, MailWork* work, GByteArray* buffer) {
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return;
    g_byte_array_set_size(buffer, 0);
    size_t end = 0;
    char chunk[8192];
    for (ssize_t n; end == 0 && (n = read(fd, chunk, sizeof chunk)) > 0;) {
        size_t from = buffer->len > 2 ? buffer->len - 2 : 0;
        g_byte_array_append(buffer, (const guint8*)chunk, (guint)n);
        for (size_t i = from; i + 1 < buffer->len; ++i) {
            if (buffer->data[i] == '\n' &&
                (buffer->data[i + 1] == '\n' ||
                 (buffer->data[i + 1] == '\r' && i + 2 < buffer->len && buffer->data[i + 2] == '\n'))) {
                end = i + 1;
                break;
            }
        }
    }
    close(fd);
    if (end == 0)
        end = buffer->len;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer((const char*)buffer->data, end);
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, NULL);
    if (message) {
        work->bytes += CountHeaderFields(message);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
}

int main(int argc, char** argv) {
    int headerOnly = argc > 1 && strcmp(argv[1], "--header-only") == 0;
    if (argc != 3 + headerOnly) {
        fprintf(stderr, "usage: gmime_peer [--header-only] TEXTFILE ATTFDIR < mail paths\n");
        return 2;
    }
    const char* textPath = argv[1 + headerOnly];
    const char* attfDir = argv[2 + headerOnly];

    GPtrArray* paths = g_ptr_array_new_with_free_func(g_free);
    char* line = NULL;
    size_t capacity = 0;
    for (ssize_t n; (n = getline(&line, &capacity, stdin)) > 0;) {
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = '\0';
        if (n > 0)
            g_ptr_array_add(paths, g_strdup(line));
    }
    free(line);

    g_mime_init();
    /* glibc unloads a charset module when its last converter closes, and GMime closes its converters
     * after each header and part: keeping one converter of each charset of the mails open saves it
     * loading the module again for every mail, as a long-running program would not. */
    static const char* const kCharsets[] = {"iso-2022-jp", "shift_jis", "cp932", "utf-8", "iso-8859-1"};
    iconv_t keep[G_N_ELEMENTS(kCharsets)];
    for (size_t i = 0; i < G_N_ELEMENTS(kCharsets); ++i)
        keep[i] = iconv_open("UTF-8", g_mime_charset_iconv_name(kCharsets[i]));
    MailWork work = {attfDir, NULL, 0, 0, g_ptr_array_new(), 0, 0, 0};
    GByteArray* buffer = g_byte_array_new();
    double start = NowMs(CLOCK_MONOTONIC);
    double startCpu = NowMs(CLOCK_PROCESS_CPUTIME_ID);
    struct rusage startUsage, endUsage;
    getrusage(RUSAGE_SELF, &startUsage);
    for (guint i = 0; i < paths->len; ++i) {
        if (headerOnly)
            ParseHeaderOnly(g_ptr_array_index(paths, i), &work, buffer);
        else
            ParseFullMail(g_ptr_array_index(paths, i), &work, textPath);
    }
    double elapsed = NowMs(CLOCK_MONOTONIC) - start;
    double cpu = NowMs(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
    getrusage(RUSAGE_SELF, &endUsage);
    printf("mails=%u texts=%ld attachments=%ld bytes=%ld ms=%.3f cpu_ms=%.3f user_ms=%.3f sys_ms=%.3f\n",
           paths->len, work.texts, work.attachments, work.bytes, elapsed, cpu,
           UsageMs(&endUsage.ru_utime) - UsageMs(&startUsage.ru_utime),
           UsageMs(&endUsage.ru_stime) - UsageMs(&startUsage.ru_stime));
    for (size_t i = 0; i < G_N_ELEMENTS(kCharsets); ++i)
        if (keep[i] != (iconv_t)-1)
            iconv_close(keep[i]);
    g_byte_array_unref(buffer);
    g_ptr_array_unref(work.htmlParts);
    g_ptr_array_unref(paths);
    g_mime_shutdown();
    return 0;
}
