/*
 * Copies a URL into a file with one libcurl easy transfer, one caller at a time: a global flag
 * taken by compare-and-swap turns a second caller away. The write callback copies each chunk and
 * notes the first byte. Both callbacks poll the caller's closing value to stop early. The result
 * then depends on curl's code, the file writes, the flush and what arrived.
 */
#include "platform/Download.h"

#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

constexpr long kStallSeconds = 60;

std::atomic<bool> g_downloadRunning{false};

// Clears the running flag when the download ends, by whatever path.
struct RunningGuard {
    ~RunningGuard() { g_downloadRunning.store(false); }
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct Transfer {
    std::FILE* file = nullptr;
    // May be null, and then the transfer never stops for closing.
    const std::atomic<int>* closing = nullptr;
    std::size_t written = 0;
    unsigned char firstByte = 0;
    bool writeFailed = false;
    bool stoppedByClosing = false;
};

bool ClosingRequested(Transfer& transfer) {
    // Latches: once a non-zero value is seen, the transfer stays stopped even if the value returns
    // to zero.
    if (transfer.closing && transfer.closing->load() != 0)
        transfer.stoppedByClosing = true;
    return transfer.stoppedByClosing;
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // CURL_WRITEFUNC_ERROR makes curl_easy_perform abort; stoppedByClosing tells this abort apart
    // from a real failure.
    if (ClosingRequested(transfer))
        return CURL_WRITEFUNC_ERROR;
    if (bytes == 0)
        return 0;
    if (std::fwrite(data, 1, bytes, transfer.file) != bytes) {
        transfer.writeFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (transfer.written == 0)
        transfer.firstByte = static_cast<unsigned char>(data[0]);
    transfer.written += bytes;
    return bytes;
}

// Called about once a second even while nothing arrives, so a closing request is seen in time.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return ClosingRequested(*static_cast<Transfer*>(user)) ? 1 : 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    // call_once initialises libcurl a single time even when several threads reach this together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

bool IsDownloadRunning() {
    return g_downloadRunning.load();
}

int DownloadUrlToFile(const std::string& url, const std::filesystem::path& path,
                      const std::atomic<int>* closing) {
    bool expected = false;
    if (!g_downloadRunning.compare_exchange_strong(expected, true))
        return 0;
    // The guard exists only once the flag was won, so a refused call never clears the flag of the
    // download that is running.
    RunningGuard running;

    InitCurlOnce();
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl)
        return 0;

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return 0;

    Transfer transfer;
    transfer.file = file.get();
    transfer.closing = closing;

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An HTTP status of 400 or more fails the transfer instead of writing the error body into the
    // file.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kStallSeconds);
    // Less than 1 byte a second for 60 s fails the transfer as stalled.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Velmarquist");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Zero turns the progress callback on; without it OnProgress never runs and a quiet transfer
    // could not be stopped.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(handle);
    const bool flushed = std::fflush(file.get()) == 0;
    file.reset();

    // A stop for closing ends the copy like the end of the data.
    const bool failed = (code != CURLE_OK && !transfer.stoppedByClosing) || transfer.writeFailed || !flushed;
    if (failed) {
        // A partly written file is kept; only an empty one is removed.
        if (transfer.written == 0) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
        return 0;
    }
    return (transfer.written > 0 && transfer.firstByte != 0) ? 2 : 1;
}

} // namespace platform
