#pragma once

// A text the windows show translated: they translate it in `context`, and
// the translation tools find it by this mark (an alias of QT_TRANSLATE_NOOP,
// see scripts/update-translations.sh). Code without Qt keeps the text.
#define VMS_SHOWN(context, text) text
