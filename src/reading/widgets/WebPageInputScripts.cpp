/*
 * Builds the JavaScript texts that the page-input code runs in a tab's page, and reads their
 * answers back. Each script is a self-calling function made of a shared helper library and a body
 * whose return value becomes the script's result. Every C++ string goes in as a JSON-quoted
 * literal. The bodies that take an origin check the page's origin, find the focused editable
 * field, check the origin of the field's own frame, and only then act. All scripts except the read
 * script answer one of four words, which ParseFieldResult maps to FieldResult.
 */
#include "reading/widgets/WebPageInputScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace reading {

namespace {

// Helpers every field script starts with. `field()` descends into frames of the same site (a
// frame of another site cannot be read and takes nothing); `allowed(e, want)` checks the origin
// of the page and of the field's own frame.
constexpr char kLibrary[] = R"JS(
function field() {
    var d = document, e = d.activeElement;
    while (e && (e.tagName === 'IFRAME' || e.tagName === 'FRAME')) {
        var inner = null;
        try { inner = e.contentDocument; } catch (x) { inner = null; }
        if (!inner) return null;
        d = inner; e = d.activeElement;
    }
    if (!e) return null;
    if (isTextInput(e) || e.isContentEditable) return e;
    if (d.designMode === 'on') return d.body;
    return null;
}
function isTextInput(e) {
    if (e.tagName === 'TEXTAREA') return !e.readOnly && !e.disabled;
    if (e.tagName !== 'INPUT') return false;
    var t = (e.getAttribute('type') || 'text').toLowerCase();
    return ['text', 'search', 'email', 'url', 'tel', 'password'].indexOf(t) >= 0 && !e.readOnly && !e.disabled;
}
function originOf(loc) {
    var scheme = loc.protocol.replace(/:$/, '').toLowerCase();
    var port = loc.port || (scheme === 'https' ? '443' : scheme === 'http' ? '80' : '-1');
    return scheme + '://' + loc.hostname.toLowerCase() + ':' + port;
}
function pageAllowed(want) { return !want || originOf(location) === want; }
function allowed(e, want) { return !want || originOf(e.ownerDocument.location) === want; }
function insert(e, text) {
    var d = e.ownerDocument;
    if (isTextInput(e)) {
        if (d.activeElement !== e) e.focus();
        if (d.execCommand('insertText', false, text)) return true;
        var start = e.selectionStart, end = e.selectionEnd;
        if (start === null || start === undefined) { start = e.value.length; end = start; }
        e.value = e.value.slice(0, start) + text + e.value.slice(end);
        var at = start + text.length;
        try { e.setSelectionRange(at, at); } catch (x) {}
        e.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertText', data: text}));
        return true;
    }
    return d.execCommand('insertText', false, text);
}
function fieldText(e) { return isTextInput(e) ? e.value : e.innerText; }
function focusables(d) {
    var all = d.querySelectorAll('input,select,textarea,button,a[href],iframe,[tabindex],[contenteditable]');
    var list = [];
    for (var i = 0; i < all.length; ++i) {
        var x = all[i];
        if (x.tabIndex < 0 || x.disabled || (x.tagName === 'INPUT' && x.type === 'hidden')) continue;
        if (!x.getClientRects().length) continue;
        list.push({e: x, i: i});
    }
    list.sort(function (a, b) {
        var ta = a.e.tabIndex, tb = b.e.tabIndex;
        if (ta === tb) return a.i - b.i;
        if (ta === 0) return 1;
        if (tb === 0) return -1;
        return ta - tb;
    });
    return list.map(function (x) { return x.e; });
}
)JS";

// Wraps the text in a one-element JSON array and serializes it compactly, so quotes, backslashes
// and control characters come out escaped.
QString Literal(const QString& text) {
    // A JSON string is a JavaScript string literal: the text cannot end the script's own.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // mid(1, size - 2) drops only the array's brackets; the quotes stay. For example, the text Tom
    // "T" gives ["Tom \"T\""] and then "Tom \"T\"", a complete literal ready to drop into the
    // body.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The library's functions are declared inside the function, so they live only in that call's
// scope. The value of the whole call expression, which is the body's return, is what the engine
// hands back as the result.
QString Wrap(const QString& body) {
    return QStringLiteral("(function () {") + QLatin1String(kLibrary) + body + QStringLiteral("})()");
}

} // namespace

// Any answer other than the three words, such as "failed" or an empty text from a page that gave
// nothing back, maps to kFailed.
FieldResult ParseFieldResult(const QString& answer) {
    if (answer == QLatin1String("ok"))
        return FieldResult::kDone;
    if (answer == QLatin1String("nofield"))
        return FieldResult::kNoField;
    if (answer == QLatin1String("origin"))
        return FieldResult::kOtherSite;
    return FieldResult::kFailed;
}

// The page's origin is checked before the field is looked for, so a page of another site answers
// "origin" even when nothing is focused. The two-argument arg() substitutes %1 and %2 in one pass,
// so a "%2" inside the inserted text is not replaced by the origin. Inside insert(),
// execCommand("insertText") is tried first. If it is refused, the value is spliced at the
// selection and an input event is sent: value "abcd" with selection 1..3 and text "X" gives "aXd",
// with the cursor at 2.
QString InsertTextScript(const QString& text, const QString& origin) {
    return Wrap(QStringLiteral("if (!pageAllowed(%2)) return 'origin';"
                               "var e = field(); if (!e) return 'nofield';"
                               "if (!allowed(e, %2)) return 'origin';"
                               "return insert(e, %1) ? 'ok' : 'failed';")
                    .arg(Literal(text), Literal(origin)));
}

// Has no origin check. It answers an input's value, or innerText for an editable element or a
// design-mode body; when nothing editable has the focus it answers null.
QString ReadFieldScript() {
    return Wrap(QStringLiteral("var e = field(); return e ? fieldText(e) : null;"));
}

// Text inputs get a collapsed selection at value.length. Editable elements get their children
// selected and the selection collapsed to the end, so insert() then adds after the existing text.
// There is no origin check.
QString AppendTextScript(const QString& text) {
    return Wrap(QStringLiteral("var e = field(); if (!e) return 'nofield';"
                               "if (isTextInput(e)) { var n = e.value.length; e.setSelectionRange(n, n); }"
                               "else { var s = e.ownerDocument.getSelection(); s.selectAllChildren(e);"
                               " s.collapseToEnd(); }"
                               "return insert(e, %1) ? 'ok' : 'failed';")
                    .arg(Literal(text)));
}

// focusables() drops elements with a negative tabIndex, disabled elements, hidden inputs and
// unrendered elements (no client rects). It orders positive tabIndex ascending first and tabIndex
// 0 last, keeping document order within equal values. For example, a(2), b(0), c(1) in document
// order become c, a, b. The search stays inside the field's own document. After the last element
// the field is blurred. A field missing from the list (indexOf -1) sends the focus to list[0]. A
// text input reached this way gets its text selected.
QString NextFieldScript(const QString& origin) {
    return Wrap(QStringLiteral("if (!pageAllowed(%1)) return 'origin';"
                               "var e = field(); if (!e) return 'nofield';"
                               "if (!allowed(e, %1)) return 'origin';"
                               "var list = focusables(e.ownerDocument), at = list.indexOf(e);"
                               "var next = list[at + 1];"
                               "if (!next) { e.blur(); return 'ok'; }"
                               "next.focus(); if (isTextInput(next)) next.select();"
                               "return 'ok';")
                    .arg(Literal(origin)));
}

// Script-made key events carry no default action, so the Enter behaviour is rebuilt here. If a
// keydown handler cancels the event, no keypress is sent; keyup always follows. Once a handler has
// cancelled, the script stops with "ok". A textarea or an editable element gets a newline. A
// single-line input submits its form: the first submit or image button in form.elements ends the
// search, and it is clicked only when it is enabled. Without such a button, requestSubmit() is
// used where present, else submit().
QString ReturnKeyScript(const QString& origin) {
    return Wrap(
        QStringLiteral("if (!pageAllowed(%1)) return 'origin';"
                       "var e = field(); if (!e) return 'nofield';"
                       "if (!allowed(e, %1)) return 'origin';"
                       "var key = {key: 'Enter', code: 'Enter', keyCode: 13, which: 13, bubbles: true,"
                       " cancelable: true};"
                       "var go = e.dispatchEvent(new KeyboardEvent('keydown', key));"
                       "if (go) go = e.dispatchEvent(new KeyboardEvent('keypress', key));"
                       "e.dispatchEvent(new KeyboardEvent('keyup', key));"
                       "if (!go) return 'ok';"
                       "if (!isTextInput(e) || e.tagName === 'TEXTAREA')"
                       " return insert(e, '\\n') ? 'ok' : 'failed';"
                       "var form = e.form; if (!form) return 'ok';"
                       "var buttons = form.elements;"
                       "for (var i = 0; i < buttons.length; ++i) { var b = buttons[i];"
                       " if ((b.tagName === 'BUTTON' && (b.type || 'submit') === 'submit') ||"
                       "     (b.tagName === 'INPUT' && (b.type === 'submit' || b.type === 'image'))) {"
                       "  if (!b.disabled) b.click(); return 'ok'; } }"
                       "if (form.requestSubmit) form.requestSubmit(); else form.submit();"
                       "return 'ok';")
            .arg(Literal(origin)));
}

} // namespace reading
