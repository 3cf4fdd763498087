#pragma once

// The scripts the web engine runs in the page, in a world of their own, so
// that the page's scripts can neither see nor change them.

/// Set up in every document as it is created: notes the time of the last
/// change to the document.
extern const char* const QuietWatchScript;

/// The milliseconds since the document last changed, or -1 when unknown.
extern const char* const QuietProbeScript;

/// The body's markup in the form the scans read (upper-case names of HTML
/// elements, attribute names in lower case, values in double quotes), or
/// null without a body.
extern const char* const BodyMarkupScript;
