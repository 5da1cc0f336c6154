/*
 * Asks fontconfig once for the monospace family it would pick for Japanese text, and caches that
 * answer for the life of the process.
 */
#include "platform/JapaneseMonospaceFont.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform {

namespace {

std::string MatchFamily() {
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>("monospace:lang=ja")), FcPatternDestroy);
    // The config and default substitutions fill in the pattern the way a normal lookup would
    // before FcFontMatch chooses a font.
    if (!pattern || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return {};
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return {};
    // The family string belongs to match, so it is copied into a std::string before match is
    // destroyed.
    return reinterpret_cast<const char*>(family);
}

} // namespace

std::string JapaneseMonospaceFamily() {
    static const std::string family = [] {
        std::string found = MatchFamily();
        return found.empty() ? std::string("monospace") : found;
    }();
    return family;
}

} // namespace platform
