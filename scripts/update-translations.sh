#!/usr/bin/env bash
# Brings translations/*.ts up to date with the texts of the windows and the
# program: new texts come in unfinished, texts no longer in the sources go.
# Run it after adding or changing a text, then translate the new entries
# (Qt Linguist: linguist translations/veltrano-mini_sr.ts).
#   update-translations.sh            updates the files in translations/
#   update-translations.sh --into DIR writes the updated files into DIR and
#                                     leaves translations/ alone (the check)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lupdate="${LUPDATE:-}"
if [ -z "$lupdate" ]; then
    for candidate in /usr/lib/qt6/bin/lupdate "$(command -v lupdate6 || true)"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            lupdate="$candidate"
            break
        fi
    done
fi
if [ -z "$lupdate" ]; then
    echo "lupdate (Qt 6) not found: install qt6-l10n-tools" >&2
    exit 1
fi

out="$root/translations"
case "${1:-}" in
    --into)
        out="$2"
        cp "$root"/translations/*.ts "$out"/
        ;;
    "") ;;
    *) echo "usage: $0 [--into DIR]" >&2; exit 2 ;;
esac

cd "$root"
# Relative paths and no line numbers: the files change only with the texts.
# The settings table's names and the modem's network states are marked
# VMS_SHOWN(context, text) in Qt-free code (link/Shown.h).
"$lupdate" -silent -locations none -no-obsolete -no-ui-lines -extensions cpp,h -I src \
    -tr-function-alias QT_TRANSLATE_NOOP+=VMS_SHOWN \
    src/windows src/app src/settings/SettingsTable.cpp src/link/Replies.cpp \
    -ts "$out/veltrano-mini_sr.ts" "$out/veltrano-mini_en.ts"
