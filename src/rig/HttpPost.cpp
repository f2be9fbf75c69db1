#include "rig/HttpPost.h"

#include <QLibrary>

#include <curl/curl.h>

namespace http {

namespace {

size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// libcurl, loaded when the radio is first asked. It brings some twenty libraries
// of its own (TLS, Kerberos, LDAP, ...) that a station without flrig never uses;
// linked at start they cost megabytes of memory and time before the first window.
struct Curl {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    QString error; // why libcurl cannot be used; empty when it can
};

template <typename Function>
bool resolve(QLibrary &library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(library.resolve(name));
    return *function != nullptr;
}

Curl loadCurl()
{
    Curl curl;
    QLibrary library(QStringLiteral("curl"), 4); // stays loaded: nothing unloads it
    decltype(&curl_global_init) globalInit = nullptr;
    if (!library.load()) {
        curl.error = QStringLiteral("libcurl fehlt: ") + library.errorString();
        return curl;
    }
    const bool complete = resolve(library, "curl_global_init", &globalInit)
        && resolve(library, "curl_easy_init", &curl.easyInit) && resolve(library, "curl_easy_setopt", &curl.easySetopt)
        && resolve(library, "curl_easy_perform", &curl.easyPerform)
        && resolve(library, "curl_easy_getinfo", &curl.easyGetinfo)
        && resolve(library, "curl_easy_strerror", &curl.easyStrerror)
        && resolve(library, "curl_easy_cleanup", &curl.easyCleanup)
        && resolve(library, "curl_slist_append", &curl.slistAppend)
        && resolve(library, "curl_slist_free_all", &curl.slistFreeAll);
    if (!complete) {
        curl.error = QStringLiteral("libcurl unvollständig: ") + library.errorString();
        return curl;
    }
    globalInit(CURL_GLOBAL_DEFAULT);
    return curl;
}

// curl's global set-up is not thread-safe: it runs once, in whichever thread asks first
const Curl &curlLibrary()
{
    static const Curl curl = loadCurl();
    return curl;
}

} // namespace

PostResult post(const QString &url, const QByteArray &body, Timeouts timeouts)
{
    PostResult result;
    const Curl &lib = curlLibrary();
    if (!lib.error.isEmpty()) {
        result.error = lib.error;
        return result;
    }
    CURL *curl = lib.easyInit();
    if (!curl) {
        result.error = QStringLiteral("curl_easy_init failed");
        return result;
    }
    const QByteArray address = url.toUtf8();
    curl_slist *headers = lib.slistAppend(nullptr, "Content-Type: text/xml");
    lib.easySetopt(curl, CURLOPT_URL, address.constData());
    lib.easySetopt(curl, CURLOPT_POST, 1L);
    lib.easySetopt(curl, CURLOPT_POSTFIELDS, body.constData());
    lib.easySetopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    lib.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    // no signals: time-outs must work in any thread, not only the main one
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.connectMs));
    lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, long(timeouts.totalMs));
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &result.body);

    const CURLcode code = lib.easyPerform(curl);
    long status = 0;
    lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK)
        result.error = QString::fromUtf8(lib.easyStrerror(code));
    else if (status != 200)
        result.error = QStringLiteral("HTTP status %1").arg(status);
    else
        result.ok = true;
    lib.slistFreeAll(headers);
    lib.easyCleanup(curl);
    return result;
}

} // namespace http
