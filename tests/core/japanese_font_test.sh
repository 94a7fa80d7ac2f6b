#!/bin/sh
# fontconfig names an installed font that covers Japanese for ":lang=ja", so that Japanese
# menus, dialogs and printed reports have glyphs (without one it falls back to a font that
# lacks them).
set -eu
file=$(fc-match -f '%{file}' :lang=ja)
echo "fc-match :lang=ja: $(fc-match :lang=ja)"
fc-list :lang=ja file | grep -qF "$file" || { echo "$file does not cover Japanese"; exit 1; }
dpkg -S "$(readlink -f "$file")" >/dev/null 2>&1 || { echo "$file is from no Debian package"; exit 1; }
