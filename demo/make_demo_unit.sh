#!/bin/bash
# Draws the demo unit into OUTDIR: the portrait, the music and association pictures, the
# background song and the videos that a real unit's files replace, under the names MANIFEST
# gives ("kind<TAB>file[<TAB>title]" a line, as the unit's description prints them). The
# portrait and the videos show the writer's name, read from NAME_FILE when given (one line),
# else the demo's writer's.
# Everything is made from scratch and the same bytes come out on every run.
set -euo pipefail

if [[ $# -ne 2 && $# -ne 3 ]]; then
    echo "usage: $0 OUTDIR MANIFEST [NAME_FILE]" >&2
    exit 2
fi
out=$1
writer=Bremondo
if [[ $# -eq 3 ]]; then
    IFS= read -r writer <"$3" || true
    [[ -n $writer ]] || { echo "$0: $3 names no writer" >&2; exit 1; }
fi
declare -A file=()
videos=()
while IFS=$'\t' read -r kind name title; do
    case $kind in
        video) videos+=("$name"$'\t'"$title") ;;
        *) file[$kind]=$name ;;
    esac
done <"$2"
for kind in photo music logo song; do
    [[ -n ${file[$kind]:-} ]] || { echo "$0: the manifest names no $kind" >&2; exit 1; }
done

for tool in convert ffmpeg sox; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
fonts=/usr/share/fonts/truetype/dejavu
sans_bold=$fonts/DejaVuSans-Bold.ttf
serif_bold=$fonts/DejaVuSerif-Bold.ttf
for font in "$sans_bold" "$serif_bold"; do
    [[ -r $font ]] || { echo "$0: font $font is missing" >&2; exit 1; }
done

mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# No comments, profiles or dates in the pictures, so reruns are byte-identical.
im_plain=(-strip)
ff_plain=(-hide_banner -loglevel error -y)
ff_out=(-map_metadata -1 -fflags +bitexact)

# Retrato.jpg: a head-and-shoulders figure of the writer, kept under 283 px tall so it
# stays clear of the title label beneath it.
convert -size 257x280 gradient:'#f4ecd8-#c9b894' \
    -stroke '#3a3a44' -strokewidth 2 \
    -fill '#4b4e5c' -draw 'ellipse 128,292 118,92 0,360' \
    -fill '#f6f6f2' -draw 'polygon 104,203 152,203 128,250' \
    -fill '#8c2330' -draw 'polygon 122,212 134,212 137,246 128,255 119,246' \
    -fill '#5d6070' -draw 'polygon 96,200 112,206 126,252 104,246' \
    -draw 'polygon 160,200 144,206 130,252 152,246' \
    -stroke '#7a5a40' -fill '#e9c6a0' -draw 'rectangle 112,160 144,210' \
    -fill '#e9c6a0' -draw 'ellipse 80,118 9,14 0,360' -draw 'ellipse 176,118 9,14 0,360' \
    -stroke '#8a8a8a' -fill '#dcdcdc' -draw 'ellipse 128,92 52,48 180,360' \
    -stroke '#7a5a40' -fill '#ecc9a4' -draw 'ellipse 128,116 46,58 0,360' \
    -stroke none -fill '#dcdcdc' -draw 'ellipse 128,66 40,14 180,360' \
    -stroke '#2b2b2b' -strokewidth 3 -fill none \
    -draw 'circle 108,110 108,124' -draw 'circle 148,110 148,124' -draw 'line 121,108 135,108' \
    -draw 'line 94,106 84,102' -draw 'line 162,106 172,102' \
    -stroke none -fill '#2b2b2b' -draw 'circle 108,111 108,114' -draw 'circle 148,111 148,114' \
    -stroke '#9a6a48' -strokewidth 2 -fill none -draw 'line 128,116 124,136' \
    -draw 'line 124,136 132,137' \
    -stroke '#8a8a8a' -fill '#cfcfcf' -draw 'ellipse 128,146 18,6 180,360' \
    -stroke '#8a4040' -fill none -draw 'arc 116,148 140,160 20,160' \
    -stroke none -fill '#3b2f22cc' -draw 'rectangle 0,240 256,279' \
    -font "$serif_bold" -pointsize 26 -fill '#f8edc8' -gravity south -annotate +0+6 "$writer" \
    "${im_plain[@]}" -quality 88 "$out/${file[photo]}"

# Musicafondo.jpg: two beamed quavers, bold enough to survive being squeezed into 33 x 33.
convert -size 132x132 xc:'#ffd23f' \
    -fill '#1a1a1a' -stroke none \
    -draw 'translate 38,100 rotate -25 ellipse 0,0 18,12 0,360' \
    -draw 'translate 96,88 rotate -25 ellipse 0,0 18,12 0,360' \
    -draw 'rectangle 44,34 54,98' -draw 'rectangle 102,22 112,86' \
    -draw 'polygon 44,34 112,18 112,36 44,52' \
    "${im_plain[@]}" -quality 90 "$out/${file[music]}"

# velk.gif: the association's letters on a blue plate, in the logo box's 41:33 proportion.
convert -size 82x66 xc:white \
    -fill '#1f4e9a' -draw 'roundrectangle 1,1 80,64 10,10' \
    -fill '#f5c400' -draw 'rectangle 8,50 73,55' \
    -font "$sans_bold" -pointsize 24 -fill white -gravity center -annotate +0-5 'VELK' \
    "${im_plain[@]}" "$out/${file[logo]}"

# Peleriño.mp3: a little tune in G major, plucked, over a soft bass; about 12 seconds.
beat=8268  # samples at 22050 Hz: 0.375 s
melody=(D4 G4 A4 B4 D5 B4 A4 G4 E4 G4 A4 B4 A4 G4 E4 D4
        D4 G4 A4 B4 D5 E5 D5 B4 C5 B4 A4 F#4 G4:4)
bass=(G2 G2 E2 E2 G2 C3 D3 G2)
notes=()
for i in "${!melody[@]}"; do  # a note, or note:beats for a longer one
    note=${melody[$i]%%:*}
    beats=1
    [[ ${melody[$i]} == *:* ]] && beats=${melody[$i]##*:}
    sox -R -D -n -r 22050 -c 1 "$tmp/m$i.wav" synth "$((beat * beats))s" pluck "$note" vol 0.6
    notes+=("$tmp/m$i.wav")
done
bars=()
for i in "${!bass[@]}"; do
    sox -R -D -n -r 22050 -c 1 "$tmp/b$i.wav" synth 1.5 sine "${bass[$i]}" \
        fade q 0.05 1.5 0.4 vol 0.25
    bars+=("$tmp/b$i.wav")
done
sox -R -D "${notes[@]}" "$tmp/melody.wav"
sox -R -D "${bars[@]}" "$tmp/bass.wav"
sox -R -D -m "$tmp/melody.wav" "$tmp/bass.wav" "$tmp/song.wav" fade t 0 0 1.2 reverb 30
# Ogg Vorbis for a name ending in .ogg or .oga, else MP3, whatever the name.
song_codec=(-c:a libmp3lame -f mp3)
[[ ${file[song],,} == *.og[ga] ]] && song_codec=(-c:a libvorbis -f ogg)
ffmpeg "${ff_plain[@]}" -i "$tmp/song.wav" "${song_codec[@]}" -b:a 64k -ar 22050 -ac 1 \
    -flags +bitexact "${ff_out[@]}" "$out/${file[song]}"

# The seven videos: each title on its own colour, a dot crossing the bottom, and a tone.
video() {  # file, title, background colour, tone in Hz
    local file=$1 title=$2 colour=$3 tone=$4 seconds=4 codecs
    video_codecs "$file"
    ffmpeg "${ff_plain[@]}" \
        -f lavfi -i "color=c=$colour:s=320x240:r=15:d=$seconds" \
        -f lavfi -i "sine=f=$tone:r=22050:d=$seconds" \
        -filter_complex "[0:v]drawtext=fontfile=$sans_bold:text='$title':fontsize=30:fontcolor=white:borderw=2:bordercolor=black@0.6:x=(w-text_w)/2:y=(h-text_h)/2-16,drawtext=fontfile=$sans_bold:text='$writer':fontsize=18:fontcolor=white@0.85:x=(w-text_w)/2:y=h/2+30[card];color=c=white:s=12x12:r=15[dot];[card][dot]overlay=x=20+(W-52)*t/$seconds:y=206:shortest=1[v]" \
        -map '[v]' -map 1:a \
        -af "volume=0.3,afade=t=in:d=0.2,afade=t=out:st=$((seconds - 1)):d=1" \
        "${codecs[@]}" -g 30 -flags:v +bitexact -b:a 32k -ac 1 -flags:a +bitexact \
        "${ff_out[@]}" "$out/$file"
}
# WebM for a name ending in .webm, else Flash video, whatever the name: the player knows a
# video by its contents.
video_codecs() {  # file
    case ${1,,} in
        *.webm) codecs=(-c:v libvpx -b:v 300k -threads 1 -c:a libvorbis -f webm) ;;
        *) codecs=(-c:v flv1 -q:v 6 -c:a libmp3lame -f flv) ;;
    esac
}
# Each its own colour and tone, in the unit's order.
colours=('#8e2a2a' '#2a5e8e' '#6a2a8e' '#2a7a4a' '#b0602a' '#2a7a7a' '#333333')
tones=(392 440 494 523 587 659 330)
for i in "${!videos[@]}"; do
    video "${videos[$i]%%$'\t'*}" "${videos[$i]#*$'\t'}" "${colours[i % 7]}" "${tones[i % 7]}"
done
