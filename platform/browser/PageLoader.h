#pragma once

#include "platform/QuorvaneExport.h"

#include <cstddef>
#include <string>

/// The limits of one page load.
struct QUORVANE_EXPORT TLoadLimits {
    /// Pages larger than this many bytes are refused.
    std::size_t MaxBytes = 256u * 1024u * 1024u;
    /// A network transfer that takes longer than this is abandoned.
    long TimeoutSeconds = 30;
};

/// What a load brought: the page's bytes and the Content-Type the server
/// sent (empty for files), or why it failed.
struct QUORVANE_EXPORT TLoadedPage {
    bool Ok = false;
    std::string Error;
    std::string Bytes;
    std::string ContentType;
    /// The address of what was loaded, after any redirects.
    std::string Url;
};

/// Loads the page at an address: "about:blank", a file:// URL, a local
/// path (regular files only), or an http:// or https:// URL (at most 10
/// redirects followed, only to http and https and never from https to
/// http). Never raises; a failure is described in Error.
QUORVANE_EXPORT TLoadedPage LoadPage(const std::string& address, const TLoadLimits& limits);

/// Why the loader does not take the address because of its scheme (one
/// other than about, http, https and file, where no file of that name
/// exists), or empty.
QUORVANE_EXPORT std::string UnsupportedScheme(const std::string& address);

/// What a local address (a path, or a file: URL) names.
struct QUORVANE_EXPORT TLocalFile {
    /// True for a local address.
    bool Local = false;
    /// The real path of the regular file it names, or empty.
    std::string Path;
    /// Why it names no regular file that can be read, or empty.
    std::string Error;
};

/// Checks a local address as the loader reads it, without reading the
/// file: for engines that load local pages themselves.
QUORVANE_EXPORT TLocalFile LocalFileOf(const std::string& address);

/// Why a redirect from one address to another is not followed (to another
/// protocol than http and https, or from https to http), or empty.
QUORVANE_EXPORT std::string RedirectRefusal(const std::string& from, const std::string& to);

/// The address as messages show it: a password in it replaced by "***".
QUORVANE_EXPORT std::string AddressForMessages(const std::string& address);

/// The hosts reached without a proxy: those of no_proxy (or NO_PROXY) and
/// the own machine.
QUORVANE_EXPORT std::string ProxyExclusionList();
