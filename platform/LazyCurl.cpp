// libcurl, loaded at the first call of one of its functions rather than at program start.
// Linked the usual way, libcurl and what it pulls in (two TLS libraries, LDAP, Kerberos,
// SSH) are loaded and relocated at every start, several megabytes of memory for a program
// that fetches nothing until asked. The program calls libcurl's functions as usual; each
// one defined here finds the real function in the library the first time it is called.
//
// A libcurl function the program starts to use must be added below: the link fails
// until it is.

#define CURL_DISABLE_TYPECHECK
#include <cstdarg>
#include <curl/curl.h>
#include <dlfcn.h>

namespace {

// The function-local static makes dlopen run on the first call only, and the language makes that
// initialisation thread-safe. A failed open stays null for the rest of the run, so every wrapper
// keeps returning its failure value.
void *curlLibrary()
{
    // RTLD_NOW resolves libcurl's own references at open time, not at first use; RTLD_LOCAL keeps
    // its symbols from resolving references in libraries loaded later.
    static void *const handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Looks a symbol up and casts it to the wrapper's own pointer type. The result is null when the
// library or the symbol is missing, and each wrapper turns that into its failure value.
template <typename F> F resolve(const char *name)
{
    void *library = curlLibrary();
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

// The value of a variadic option argument, read by the kind of the option; libcurl
// numbers its options so that the number tells the kind.
template <typename Call> auto forwardOption(int option, va_list args, Call &&call)
{
    // Reading a va_list with the wrong type is undefined, and curl_off_t can be wider than long,
    // so the kinds are kept apart. CURLOPT_TIMEOUT lies below CURLOPTTYPE_OBJECTPOINT and is read
    // as a long; CURLOPT_URL lies between OBJECTPOINT and FUNCTIONPOINT and is read as a pointer.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        return call(va_arg(args, long));
    if (option < CURLOPTTYPE_FUNCTIONPOINT)
        return call(va_arg(args, void *));
    if (option < CURLOPTTYPE_OFF_T)
        return call(va_arg(args, void (*)()));
    if (option < CURLOPTTYPE_BLOB)
        return call(va_arg(args, curl_off_t));
    // Options from CURLOPTTYPE_BLOB up pass a pointer to a struct curl_blob.
    return call(va_arg(args, void *));
}

// Returned by the wrappers that give text, so that a caller printing an error or the version still
// has something to show.
constexpr const char *notLoaded = "libcurl (libcurl.so.4) could not be loaded";

} // namespace

// Defines an extern "C" function with libcurl's own name and signature, so the program's calls
// bind to it at link time. Its static pointer is resolved on the first call, and `failure` is
// returned whenever that pointer is null. `params` and `args` are the parenthesised parameter and
// argument lists.
#define LAZY_CURL(ret, name, failure, params, args)                                                \
    extern "C" ret name params                                                                     \
    {                                                                                              \
        using Fn = ret(*) params;                                                                  \
        static const Fn real = resolve<Fn>(#name);                                                 \
        if (!real)                                                                                 \
            return failure;                                                                        \
        return real args;                                                                          \
    }

// With no library, a call of a void function does nothing.
#define LAZY_CURL_VOID(name, params, args)                                                         \
    extern "C" void name params                                                                    \
    {                                                                                              \
        using Fn = void(*) params;                                                                 \
        static const Fn real = resolve<Fn>(#name);                                                 \
        if (real)                                                                                  \
            real args;                                                                             \
    }

// Each failure value is one the real function can already return, so callers need no extra case:
// an error code, a null handle or the notLoaded text.
LAZY_CURL(CURLcode, curl_global_init, CURLE_FAILED_INIT, (long flags), (flags))
LAZY_CURL_VOID(curl_global_cleanup, (), ())
LAZY_CURL(char *, curl_version, const_cast<char *>(notLoaded), (), ())
LAZY_CURL(curl_version_info_data *, curl_version_info, nullptr, (CURLversion v), (v))
LAZY_CURL(const char *, curl_easy_strerror, notLoaded, (CURLcode code), (code))
LAZY_CURL(const char *, curl_multi_strerror, notLoaded, (CURLMcode code), (code))
LAZY_CURL(const char *, curl_url_strerror, notLoaded, (CURLUcode code), (code))
LAZY_CURL_VOID(curl_free, (void *p), (p))

LAZY_CURL(struct curl_slist *, curl_slist_append, nullptr,
    (struct curl_slist * list, const char *data), (list, data))
LAZY_CURL_VOID(curl_slist_free_all, (struct curl_slist * list), (list))

LAZY_CURL(CURL *, curl_easy_init, nullptr, (), ())
LAZY_CURL(CURLcode, curl_easy_perform, CURLE_FAILED_INIT, (CURL * curl), (curl))
LAZY_CURL_VOID(curl_easy_cleanup, (CURL * curl), (curl))
LAZY_CURL_VOID(curl_easy_reset, (CURL * curl), (curl))
LAZY_CURL(CURL *, curl_easy_duphandle, nullptr, (CURL * curl), (curl))
LAZY_CURL(CURLcode, curl_easy_pause, CURLE_FAILED_INIT, (CURL * curl, int bitmask), (curl, bitmask))
LAZY_CURL(
    char *, curl_easy_escape, nullptr, (CURL * curl, const char *s, int length), (curl, s, length))
LAZY_CURL(char *, curl_easy_unescape, nullptr,
    (CURL * curl, const char *s, int length, int *outlength), (curl, s, length, outlength))

extern "C" CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    using Fn = CURLcode (*)(CURL *, CURLoption, ...);
    // A variadic argument cannot be forwarded by the macro, so it is read here and passed on as
    // one typed value.
    static const Fn real = resolve<Fn>("curl_easy_setopt");
    if (!real)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    // forwardOption reads exactly one argument, the number each of these options takes.
    const CURLcode rc
        = forwardOption(option, args, [&](auto value) { return real(curl, option, value); });
    va_end(args);
    return rc;
}

// Every information item is returned through a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    using Fn = CURLcode (*)(CURL *, CURLINFO, ...);
    static const Fn real = resolve<Fn>("curl_easy_getinfo");
    if (!real)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    // Only the first extra argument is read: the out pointer, passed on as void * whatever it
    // points to.
    void *out = va_arg(args, void *);
    va_end(args);
    return real(curl, info, out);
}

// Multi functions report CURLM_INTERNAL_ERROR when the library is missing.
LAZY_CURL(CURLM *, curl_multi_init, nullptr, (), ())
LAZY_CURL(CURLMcode, curl_multi_cleanup, CURLM_INTERNAL_ERROR, (CURLM * multi), (multi))
LAZY_CURL(CURLMcode, curl_multi_add_handle, CURLM_INTERNAL_ERROR, (CURLM * multi, CURL *curl),
    (multi, curl))
LAZY_CURL(CURLMcode, curl_multi_remove_handle, CURLM_INTERNAL_ERROR, (CURLM * multi, CURL *curl),
    (multi, curl))
LAZY_CURL(CURLMcode, curl_multi_perform, CURLM_INTERNAL_ERROR, (CURLM * multi, int *running),
    (multi, running))
LAZY_CURL(CURLMcode, curl_multi_poll, CURLM_INTERNAL_ERROR,
    (CURLM * multi, struct curl_waitfd *extra, unsigned int n, int timeoutMs, int *ret),
    (multi, extra, n, timeoutMs, ret))
LAZY_CURL(CURLMcode, curl_multi_wait, CURLM_INTERNAL_ERROR,
    (CURLM * multi, struct curl_waitfd *extra, unsigned int n, int timeoutMs, int *ret),
    (multi, extra, n, timeoutMs, ret))
LAZY_CURL(CURLMcode, curl_multi_wakeup, CURLM_INTERNAL_ERROR, (CURLM * multi), (multi))
LAZY_CURL(
    CURLMcode, curl_multi_timeout, CURLM_INTERNAL_ERROR, (CURLM * multi, long *ms), (multi, ms))
LAZY_CURL(CURLMsg *, curl_multi_info_read, nullptr, (CURLM * multi, int *queued), (multi, queued))

extern "C" CURLMcode curl_multi_setopt(CURLM *multi, CURLMoption option, ...)
{
    using Fn = CURLMcode (*)(CURLM *, CURLMoption, ...);
    // Multi options use the same CURLOPTTYPE numbering, so forwardOption serves here too.
    static const Fn real = resolve<Fn>("curl_multi_setopt");
    if (!real)
        return CURLM_INTERNAL_ERROR;
    va_list args;
    va_start(args, option);
    const CURLMcode rc
        = forwardOption(option, args, [&](auto value) { return real(multi, option, value); });
    va_end(args);
    return rc;
}

// Functions of the URL API report CURLUE_OUT_OF_MEMORY, a code they can already return, when the
// library is missing.
LAZY_CURL(CURLU *, curl_url, nullptr, (), ())
LAZY_CURL_VOID(curl_url_cleanup, (CURLU * url), (url))
LAZY_CURL(CURLUcode, curl_url_get, CURLUE_OUT_OF_MEMORY,
    (CURLU * url, CURLUPart what, char **part, unsigned int flags), (url, what, part, flags))
LAZY_CURL(CURLUcode, curl_url_set, CURLUE_OUT_OF_MEMORY,
    (CURLU * url, CURLUPart what, const char *part, unsigned int flags), (url, what, part, flags))
