#!/usr/bin/env bash
# Copies the public source data into resources/data and re-extracts the Unihan readings.
# Run by hand when the sources change; the build only reads resources/data.
#   tools/import-data.sh [folder with the TSV sources]
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-../shared/data}
for f in stations.tsv areas.tsv weather_places.tsv weather_config.tsv tel_stations.tsv; do
  install -m 0644 "$src/$f" "resources/data/$f"
done
python3 tools/extract-kmandarin.py >resources/data/kMandarin.tsv
