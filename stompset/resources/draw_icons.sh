#!/usr/bin/env bash
# Draws the program's icons with ImageMagick. The PNGs are committed; run this
# only to change them.
set -euo pipefail
cd "$(dirname "$0")"
base=(-size 100x100 xc:none -stroke '#2F4F6F' -strokewidth 6 -fill none)

# Window icon: a blue rounded square with a white "T".
convert -size 100x100 xc:none -fill '#3399CC' -draw 'roundrectangle 4,4 95,95 16,16' \
    -fill white -draw 'rectangle 22,20 78,34' -draw 'rectangle 43,20 57,82' T_icon.png
convert T_icon.png -define icon:auto-resize=64,48,32,16 T_icon.ico
# The same picture for the desktop's icon theme, drawn large and scaled down.
mkdir -p hicolor
convert -size 256x256 xc:none -fill '#3399CC' -draw 'roundrectangle 10,10 245,245 41,41' \
    -fill white -draw 'rectangle 56,51 200,87' -draw 'rectangle 110,51 146,210' \
    hicolor/stompset-256.png
for size in 16 32 48 64 128; do
    convert hicolor/stompset-256.png -resize ${size}x${size} hicolor/stompset-${size}.png
done

# New: a sheet with a folded corner and a plus.
convert "${base[@]}" -fill white -draw 'polygon 22,8 62,8 80,26 80,92 22,92' \
    -draw 'polyline 62,8 62,26 80,26' -stroke '#3399CC' -draw 'line 51,46 51,76' \
    -draw 'line 36,61 66,61' icons8-new-file-100.png
# Open: a folder.
convert "${base[@]}" -fill '#F2C75C' -draw 'polygon 8,24 38,24 46,34 92,34 92,84 8,84' \
    -fill '#F7DC8F' -draw 'polygon 8,84 22,48 98,48 92,84' icons8-open-document-100.png
# Save: a floppy disk.
convert "${base[@]}" -fill '#3399CC' -draw 'polygon 10,10 78,10 90,22 90,90 10,90' \
    -fill white -draw 'rectangle 26,10 70,36' -draw 'rectangle 22,54 78,90' \
    icons8-save-100.png
# Save as: the floppy disk with a pen stroke (kept for completeness, not used).
convert icons8-save-100.png -stroke '#CC3333' -strokewidth 8 -draw 'line 60,92 94,58' \
    icons8-save-as-100.png
# Exit: a window with a cross.
convert "${base[@]}" -fill white -draw 'rectangle 8,12 92,88' -fill '#2F4F6F' \
    -draw 'rectangle 8,12 92,26' -stroke '#CC3333' -strokewidth 8 \
    -draw 'line 34,40 66,76' -draw 'line 66,40 34,76' icons8-close-window-100.png
# Options: a cog wheel.
convert "${base[@]}" -strokewidth 14 -draw 'line 50,6 50,94' -draw 'line 6,50 94,50' \
    -draw 'line 19,19 81,81' -draw 'line 81,19 19,81' -strokewidth 6 -fill '#B0C4DE' \
    -draw 'circle 50,50 50,20' -fill white -draw 'circle 50,50 50,38' icons8-settings-100.png
# Donate: a wallet.
convert "${base[@]}" -fill '#8B5A2B' -draw 'roundrectangle 8,22 92,86 8,8' \
    -fill '#CD853F' -draw 'roundrectangle 56,42 96,66 6,6' -fill '#F2C75C' \
    -draw 'circle 70,54 70,49' icons8-wallet-100.png
# About: a circled "i".
convert "${base[@]}" -fill '#3399CC' -draw 'circle 50,50 50,6' -stroke none -fill white \
    -draw 'circle 50,28 50,21' -draw 'rectangle 43,40 57,78' icons8-about-100.png

# Payment buttons of the donation dialog: simple pictures of our own.
# Wallet service: a yellow coin with a ruble-like bar.
convert -size 96x96 xc:none -fill '#FFCC00' -stroke '#B38F00' -strokewidth 5 \
    -draw 'circle 48,48 48,6' -stroke '#B38F00' -strokewidth 9 -draw 'line 40,24 40,74' \
    -draw 'line 40,28 58,28' -draw 'line 58,28 58,48' -draw 'line 40,48 58,48' \
    -draw 'line 28,60 56,60' yandexmoney.png
# Bank card: a card with a chip and a stripe.
convert -size 96x96 xc:none -fill '#2F4F6F' -draw 'roundrectangle 4,18 91,77 8,8' \
    -fill '#F2C75C' -draw 'roundrectangle 14,34 34,50 3,3' -fill '#B0C4DE' \
    -draw 'rectangle 14,60 80,66' mastercard.png
# Online payment: a blue speech bubble with a white arrow.
convert -size 96x96 xc:none -fill '#1F5FAF' -draw 'roundrectangle 6,10 89,70 14,14' \
    -draw 'polygon 24,66 44,66 22,88' -stroke white -strokewidth 8 -fill none \
    -draw 'line 28,40 64,40' -draw 'polyline 52,28 66,40 52,52' paypal.png
