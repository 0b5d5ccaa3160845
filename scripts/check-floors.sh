#!/usr/bin/env bash
# Keeps the floors of the house: calc includes no Qt, and only windows/ and platform/widgets/
# include Qt Widgets. Each folder includes only folders on its own floor or below.
set -u
cd "$(dirname "$0")/.."
status=0
fail() { echo "$1"; status=1; }

hits=$(grep -rnE '#include\s*[<"]Q' src/calc || true)
[ -n "$hits" ] && fail "calc/ includes Qt:"$'\n'"$hits"

widgets='QWidget|QDialog|QApplication|QMainWindow|QMessageBox|QPrint|QFileDialog|QLabel|QPushButton|QLineEdit|QTable|QTab|QMenu|QAction|QProgressBar|QtWidgets'
hits=$(grep -rnE "#include\s*[<\"]($widgets)" src --include=*.h --include=*.cpp \
         | grep -vE '^src/(windows|platform/widgets)/|^src/main\.cpp' || true)
[ -n "$hits" ] && fail "Qt Widgets below windows/:"$'\n'"$hits"

# folder -> folders it may include
declare -A allowed=(
  [calc]="calc"
  [platform]="platform"
  [shell]="shell calc platform"
  [files]="files calc shell platform"
  [mail]="mail platform"
  [report]="report calc files mail shell platform"
  [cli]="cli report calc files mail shell platform"
  [windows]="windows report calc files mail shell platform"
)
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    target=$(sed -E 's/.*#include\s*"([a-z]+)\/.*/\1/' <<<"$line")
    [ -d "src/$target" ] || continue
    if ! grep -qw "$target" <<<"${allowed[$folder]}"; then
      fail "$folder/ may not include $target/: $line"
    fi
  done < <(grep -rnE '#include\s*"[a-z]+/' "src/$folder" 2>/dev/null)
done
[ $status -eq 0 ] && echo "floors: ok"
exit $status
