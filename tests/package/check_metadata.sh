#!/usr/bin/env bash
# The desktop entry and the AppStream metadata as desktops and software centres read them.
#   check_metadata.sh <packaging folder> <application id> <project version>
set -euo pipefail
dir=$1 id=$2 version=$3
desktop=$dir/$id.desktop
metainfo=$dir/$id.metainfo.xml
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

field() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(field Categories)" = "Network;InstantMessaging;Office;" ] || fail "categories: $(field Categories)"
[ "$(field Icon)" = "$id" ] || fail "the entry's icon is not $id"
for key in Name GenericName Comment Exec StartupWMClass; do
    [ -n "$(field "$key")" ] || fail "no $key"
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"
# Software centres show the newest release as the version: it must be the one being built.
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "newest release in the metadata is '$newest', the project is $version"

[ $failed -eq 0 ] && echo "desktop entry and metadata valid"
exit $failed
