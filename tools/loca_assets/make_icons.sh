#!/usr/bin/env bash
# Paints the language icons of "VARNOK LOCA/ICONS": 64x32 cards with the language's short name,
# named "L_" + the language name's letters + ".png". Needs ImageMagick (convert) and DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="data/VARNOK LOCA/ICONS"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
icon() {  # file, label, background
  convert -size 64x32 "xc:$3" -fill white -font "$font" -pointsize 15 -gravity center \
    -annotate 0 "$2" -strip "PNG8:$out/$1"
}
icon L_English.png EN '#2f5d9e'
icon L_SimplifiedChinese.png ZH '#b8322a'
icon L_Russian.png RU '#3b6fb6'
icon L_French.png FR '#2d4a8a'
icon L_PortugueseBrazil.png PT-BR '#2f8a4a'
icon L_SpanishSpain.png ES '#c2952a'
icon L_Arabic.png AR '#1f7a5a'
icon L_Persian.png FA '#3a8a3a'
