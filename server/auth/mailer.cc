/*
 * Builds a plain-text mail message and sends it through libcurl's SMTP upload. send assembles the
 * whole message in an Upload buffer, and read_upload streams it out in chunks. Header values pass
 * through one_line to lose line breaks, and the subject also goes through header_text for
 * non-ASCII text. TLS is mandatory unless the SMTP URL's host is loopback.
 */
#include "auth/mailer.h"

#include <curl/curl.h>

#include <boost/url/parse.hpp>
#include <cstring>

#include "util/crypto.h"
#include "util/iso_time.h"

namespace bilvaro::auth {

namespace {

struct Upload {
  std::string data;
  std::size_t offset = 0;
};

// libcurl read callback that copies up to size * n bytes from where the last call stopped;
// returning 0 once offset reaches the end tells libcurl the message is complete.
size_t read_upload(char* buffer, size_t size, size_t n, void* user) {
  auto* up = static_cast<Upload*>(user);
  size_t len = std::min(size * n, up->data.size() - up->offset);
  std::memcpy(buffer, up->data.data() + up->offset, len);
  up->offset += len;
  return len;
}

bool loopback(const std::string& url) {
  auto parsed = boost::urls::parse_uri(url);
  if (!parsed) return false;
  // Boost.URL keeps the brackets of an IPv6 literal in host(), hence both spellings of ::1. A URL
  // that does not parse counts as not loopback, so it gets mandatory TLS.
  std::string host(parsed->host());
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Header values must not carry line breaks (header injection).
std::string one_line(std::string s) {
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

// A header value beyond ASCII (a Korean subject) as MIME encoded words, which mail headers
// require: UTF-8 in base64, cut between characters into words of at most 75 characters, each
// on its own folded line.
std::string header_text(const std::string& text) {
  bool ascii = std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return text;
  // 45 bytes give 60 base64 characters; adding =?UTF-8?B? (10) and ?= (2) makes 72, within the
  // limit of 75.
  constexpr std::size_t kChunk = 45;  // bytes: 60 in base64, 72 with the word's frame
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(at + kChunk, text.size());
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // Words after the first go on continuation lines, since CRLF followed by a space folds the
    // header.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64_encode(std::string_view(text).substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

}  // namespace

Status Mailer::send(const std::string& to, const std::string& subject,
                    const std::string& text) const {
  if (!enabled()) return Error::internal("mail is not configured");
  // The Message-ID domain is the text after the first @. With no @, find returns npos, npos + 1
  // wraps to 0, and the whole address is used.
  std::string domain = settings_.from.substr(settings_.from.find('@') + 1);
  Upload upload;
  upload.data = "Date: " + mail_date(std::chrono::system_clock::now()) + "\r\nTo: <" +
                one_line(to) + ">\r\nFrom: <" + one_line(settings_.from) + ">\r\nMessage-ID: <" +
                random_uuid() + "@" + one_line(domain) +
                ">\r\nSubject: " + header_text(one_line(subject)) +
                "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                "Content-Transfer-Encoding: 8bit\r\n\r\n" +
                text + "\r\n";
  CURL* curl = curl_easy_init();
  if (!curl) return Error::internal("curl unavailable");
  std::string from = "<" + settings_.from + ">";
  std::string rcpt = "<" + to + ">";
  curl_slist* recipients = curl_slist_append(nullptr, rcpt.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL fails the send when the server cannot start TLS; CURLUSESSL_TRY, used only for
  // loopback, falls back to plain text.
  curl_easy_setopt(curl, CURLOPT_USE_SSL,
                   loopback(settings_.url) ? static_cast<long>(CURLUSESSL_TRY)
                                           : static_cast<long>(CURLUSESSL_ALL));
  if (!settings_.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
  // upload stays alive on the stack until curl_easy_perform returns, which read_upload relies on.
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(curl);
  // The recipient list must outlive the transfer, so it is freed only after curl_easy_perform.
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    return Error::internal(std::string("sending mail failed: ") + curl_easy_strerror(rc));
  }
  return {};
}

}  // namespace bilvaro::auth
