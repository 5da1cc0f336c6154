#pragma once
// Copies the content of a URL into a file with libcurl, one download in the process at a time.

#include <atomic>
#include <filesystem>
#include <string>

namespace platform {

// Downloads `url` into `path` (created anew). Redirects are followed, the system's proxy
// settings (http_proxy, https_proxy, no_proxy) apply, and a transfer that makes no progress for
// 60 s fails. When `closing` becomes non-zero the copy stops and what arrived so far counts.
// Results: 2 when data arrived and its first byte is not 0; 1 when no data arrived or the first
// byte is 0 (an icon file); 0 on an error (refused connection, HTTP status 400 and up, a file
// that cannot be written) and at once when another download is running. After an error the
// file is deleted when nothing was written into it.
int DownloadUrlToFile(const std::string& url, const std::filesystem::path& path,
                      const std::atomic<int>* closing = nullptr);

// True while a download runs.
bool IsDownloadRunning();

} // namespace platform
