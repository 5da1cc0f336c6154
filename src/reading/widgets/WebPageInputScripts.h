#pragma once
// The scripts that put text into a web page's focused field. They run in a world of their own
// beside the page's scripts and act on the element that has the focus (inside frames of the same
// site too), as typing would: the text goes in at the cursor, the page hears the input events.

#include <QString>

namespace reading {

// What a field script answers.
enum class FieldResult {
    kDone,
    kNoField,   // nothing editable has the focus
    kOtherSite, // the page (or the frame of the field) is not of the origin asked for
    kFailed,    // the page went away, or the field refused the text
};

FieldResult ParseFieldResult(const QString& answer);

// Each script answers "ok", "nofield", "origin" or "failed". A non-empty `origin` ("scheme://host:port",
// the port always written, as the history's WebOrigin writes it) makes it act only when the page and the
// field's frame are of that origin.
QString InsertTextScript(const QString& text, const QString& origin);
// Answers the whole text of the focused field, or null when nothing editable has the focus.
QString ReadFieldScript();
// Puts the cursor at the end of the focused field and inserts the text there.
QString AppendTextScript(const QString& text);
// Moves the focus to the next field in the page's tab order, as the Tab key does.
QString NextFieldScript(const QString& origin);
// Enter in the focused field: the page's key handlers first; a form then submits as with Enter.
QString ReturnKeyScript(const QString& origin);

} // namespace reading
