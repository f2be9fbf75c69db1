#!/bin/sh
# Checks the floors of the code: a folder of src/ includes only its own folder
# and folders on lower floors, and nothing below src/ui includes a widget header.
# Prints every breach and fails when there is one.
set -eu
cd "$(dirname "$0")/../src"
floor() {
    case "$1" in
        base) echo 1 ;; contest|net) echo 2 ;; log) echo 3 ;; stats|files|rig) echo 4 ;;
        session) echo 5 ;; ui) echo 6 ;; app) echo 7 ;; *) echo 0 ;;
    esac
}
status=0
for folder in base contest net log stats files rig session ui app; do
    [ -d "$folder" ] || continue
    own=$(floor "$folder")
    for file in $(find "$folder" -name '*.h' -o -name '*.cpp'); do
        for included in $(sed -n 's/^#include "\([a-z]*\)\/.*"$/\1/p' "$file" | sort -u); do
            other=$(floor "$included")
            if [ "$included" != "$folder" ] && [ "$other" -ge "$own" ]; then
                echo "$file includes $included/ (floor $other, own floor $own)"
                status=1
            fi
        done
        if [ "$own" -lt 6 ] && grep -q '^#include <Q\(Widget\|Dialog\|MainWindow\|MessageBox\|LineEdit\|Label\|TableWidget\|TreeWidget\|ComboBox\|PushButton\|Action\|Menu\|DockWidget\|Application\)\b' "$file"; then
            echo "$file includes a widget header"
            status=1
        fi
    done
done
exit $status
