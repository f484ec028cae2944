#!/usr/bin/env bash
# Prints the free bytes of each embedded 6502 program: for each memory area
# of its ld65 configuration that has a size (the ROM, the RAM code's room),
# the bytes no segment uses, from the linker's map.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
assets=image/assets
printf '%-22s %-9s %6s %6s\n' program area size free
for source in "$assets"/loaders/*.s "$assets"/browsers/*.s; do
  stem=$(basename "$source" .s)
  config="${source%.s}.cfg"
  ca65 --cpu 6502 -I "$(dirname "$source")" -I "$assets/defs" -I "$assets/menus" -o "$work/$stem.o" "$source"
  ld65 -C "$config" -o "$work/$stem.bin" -m "$work/$stem.map" "$work/$stem.o"
  # The segments' sizes (the map's segment list: name, start, end, size).
  declare -A segsize=()
  while read -r name _ _ size _; do
    segsize[$name]=$((16#$size))
  done < <(sed -n '/^Segment list:/,/^Exports list/p' "$work/$stem.map" | grep -E '^[A-Z_0-9]+ +[0-9A-F]{6} ')
  # The memory areas with a size, and the segments loaded or run in each.
  while read -r area size; do
    case "$size" in \$*) size=$((16#${size#\$}));; *) size=$((size));; esac
    used=0
    for segment in "${!segsize[@]}"; do
      if grep -Eq "^[[:space:]]*$segment:.*(load|run) = $area([,; ]|$)" "$config"; then
        # A segment loaded in one area and run in another takes room in both.
        # A segment placed at an offset (the loaders' tail) takes the area from there to its end.
        offset=$(sed -n "s/^[[:space:]]*$segment:.*offset = \([^,;]*\).*/\1/p" "$config")
        if [ -n "$offset" ]; then
          used=$((used + size - (offset)))
        else
          used=$((used + segsize[$segment]))
        fi
      fi
    done
    printf '%-22s %-9s %6d %6d\n' "$stem" "$area" "$size" $((size - used))
  done < <(sed -n 's/^[[:space:]]*\([A-Z_0-9]*\):.*size = \([$0-9A-Fa-fx]*\).*/\1 \2/p' "$config" | grep -v '^LOADADDR ')
  unset segsize
done
