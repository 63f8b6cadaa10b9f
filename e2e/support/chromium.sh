#!/usr/bin/env bash
# Debian's Chromium with every --disable-features list merged into one: Chromium heeds only the last such
# switch, and Playwright passes a list of its own before the tests' list.
features=() args=()
for arg; do
  case $arg in
    --disable-features=*) features+=("${arg#--disable-features=}") ;;
    *) args+=("$arg") ;;
  esac
done
((${#features[@]})) && args+=("--disable-features=$(IFS=,; echo "${features[*]}")")
exec /usr/bin/chromium "${args[@]}"
