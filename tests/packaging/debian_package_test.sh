#!/usr/bin/env bash
# The Debian packages from a finished build: cpack makes tavrel-isp and
# tavrel-desktop, lintian checks them, dpkg -x unpacks them into a temporary
# root, and the installed programs run from there: the version, a simulated
# flash, where the settings are read, and the files each package must carry.
#   debian_package_test.sh BUILD_DIR SNX_DEMO_IMAGE VERSION
set -euo pipefail
build=$1
demo_image=$2
version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-deb-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/checks.sh
. "$(dirname "$0")/../support/checks.sh"

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAILED: cpack could not build the packages" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/package/tavrel-isp_${version}_$arch.deb
desktop_deb=$work/package/tavrel-desktop_${version}_$arch.deb
gui=false
if [ -e "$build/gui/KorvelDIRuriveTool" ]; then gui=true; fi
check "the command line's package is tavrel-isp_${version}_<arch>.deb" test -f "$deb"
dpkg-deb --field "$deb" Package Version Depends
depends=$(dpkg-deb --field "$deb" Depends)
check "its dependencies come from the programs' libraries" grep -q 'libstdc++6' <<<"$depends"
# A headless station takes tavrel-isp alone: nothing of it, nor anything its
# dependencies pull in, is Qt or a screen's.
check "tavrel-isp depends on no Qt" test -z "$(grep -i 'qt' <<<"$depends" || true)"
check "tavrel-isp holds no desktop program" \
  test -z "$(dpkg-deb --contents "$deb" | grep -E 'KorvelDIRuriveTool|applications/|icons/' || true)"
if command -v apt-cache >/dev/null && apt-cache show libc6 >/dev/null 2>&1; then
  # shellcheck disable=SC2046  # one package name per word
  pulled=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $(sed 's/([^)]*)//g; s/|[^,]*//g; s/,/ /g' <<<"$depends") |
    grep -v '^ ' | sort -u)
  check "nothing tavrel-isp pulls in is Qt, GL or X ($(wc -l <<<"$pulled") packages)" \
    test -z "$(grep -E '^(libqt|qt6|libgl|libx11|libegl|mesa)' <<<"$pulled" || true)"
fi
if $gui; then
  check "the desktop program's package is tavrel-desktop_${version}_<arch>.deb" test -f "$desktop_deb"
  dpkg-deb --field "$desktop_deb" Package Version Depends
  check "tavrel-desktop depends on tavrel-isp of its own version" \
    grep -qF "tavrel-isp (= $version)" <(dpkg-deb --field "$desktop_deb" Depends)
  check "the desktop package asks for Qt's X11 platform plugin" \
    grep -q 'qt6-qpa-plugins' <(dpkg-deb --field "$desktop_deb" Depends)
fi

# Debian's own checker: no error and no warning on either package.
for package in "$work"/package/*.deb; do
  check "lintian finds no error and no warning in $(basename "$package")" \
    lintian --fail-on error,warning --tag-display-limit 0 "$package"
done

root=$work/root
dpkg -x "$deb" "$root"
if $gui; then dpkg -x "$desktop_deb" "$root"; fi
installed=$root/usr/bin/tavrel-isp

check "tavrel-isp --version names the version" \
  test "$("$installed" --version)" = "tavrel-isp $version"

# A copy run from outside /usr keeps its settings beside itself.
settings=$(HOME="$work/home" "$installed" settings | head -1)
check "the unpacked copy reads Config.ini beside itself ($settings)" \
  grep -qF "$root/usr/bin/Config.ini" <<<"$settings"

"$demo_image" --chip SN8F2251 --seed 1 --out "$work/demo.sn8" >/dev/null
check "a simulated flash from the unpacked root passes" \
  env HOME="$work/home" "$installed" flash --simulate --virtual-clock --quiet --chip SN8F2251 \
  "$work/demo.sn8"

# The README's settings steps as a new user types them, each on its own, with
# the unpacked root standing in for /usr: the folder made, the example copied
# from where the package puts it, and a simulated flash with the example as
# it comes (the unpacked copy is told where the installed one would look).
readme_home=$work/readme-home
mkdir -p "$readme_home"
readme_steps=$(awk '/To start from the example:/ { found = 1; next }
  found && /^    / { print substr($0, 5); seen = 1; next }
  found && seen { exit }' "$(dirname "$0")/../../README.md")
check "the README has settings steps" test "$(wc -l <<<"$readme_steps")" -ge 3
# shellcheck disable=SC2016 # expanded by the step's shell
installed_as_readme='tavrel-isp() { "$installed" "$1" --config ~/.config/tavrel/Config.ini --virtual-clock --quiet "${@:2}"; }'
while IFS= read -r step; do
  check "README step: $step" env HOME="$readme_home" installed="$installed" \
    bash -c "set -e; $installed_as_readme; ${step//\/usr\/share\/doc\//$root/usr/share/doc/}" </dev/null
done <<<"$readme_steps"
check "the installed guide names the manual page" grep -q "man tavrel-isp" "$root/usr/share/doc/tavrel-isp/README"
check "the example's own comment names where the package puts it" \
  grep -q "cp /usr/share/doc/tavrel-isp/Config.ini.example " "$root/usr/share/doc/tavrel-isp/Config.ini.example"

rule=$root/usr/lib/udev/rules.d/70-tavrel-isp-boot-loaders.rules
check "the udev rule is in the system's rules folder" test -f "$rule"
for product in 7300 7400 7500 7600 7700 75f0 7800 7900 7b00; do
  check "the udev rule opens boot loader 0c45:$product to the user" \
    grep -q "ATTRS{idVendor}==\"0c45\", ATTRS{idProduct}==\"$product\".*TAG+=\"uaccess\"" "$rule"
done
rule_lines=$(grep -v '^#' "$rule")
check "the udev rule gives no group access (uaccess only)" \
  test -z "$(grep -E 'GROUP|MODE|plugdev' <<<"$rule_lines" || true)"

# The rule `tavrel-isp udev-rule --install` writes is no file of the package:
# purging the package removes it through the postrm maintainer script.
control=$work/control
dpkg-deb --control "$deb" "$control"
check "the package carries a postrm script" test -x "$control/postrm"
check "postrm is a POSIX sh script sh can read" sh -n "$control/postrm"
check "postrm is the packaging folder's" cmp -s "$control/postrm" "$(dirname "$0")/../../packaging/postrm"
check "postrm names the rule udev-rule --install writes" \
  grep -qF '/etc/udev/rules.d/70-tavrel-isp.rules' "$control/postrm"

# dpkg itself installs and purges the package in a root of its own: its
# maintainer scripts run outside a chroot with $DPKG_ROOT naming that root,
# as dpkg --root gives it to them.
purge_root=$work/dpkg-root
mkdir -p "$purge_root/var/lib/dpkg/info" "$purge_root/var/lib/dpkg/updates" \
  "$purge_root/etc/udev/rules.d"
touch "$purge_root/var/lib/dpkg/status"
site_rule=$purge_root/etc/udev/rules.d/70-tavrel-isp.rules
other_rule=$purge_root/etc/udev/rules.d/70-other.rules
in_root_dpkg() {
  if ! dpkg --root="$purge_root" --force-script-chrootless --force-depends --force-not-root \
    --log=/dev/null "$@" >"$work/dpkg.log" 2>&1; then
    cat "$work/dpkg.log" >&2
    return 1
  fi
}
check "dpkg installs the package into a root of its own" in_root_dpkg --install "$deb"
"$purge_root/usr/bin/tavrel-isp" udev-rule --chip SN8F2251 >"$site_rule"
echo '# another rule' >"$other_rule"
check "dpkg removes the package" in_root_dpkg --remove tavrel-isp
check "remove leaves the installed rule" test -s "$site_rule"
check "dpkg purges the package" in_root_dpkg --purge tavrel-isp
check "purge removes the rule udev-rule --install wrote" test ! -e "$site_rule"
check "purge leaves other rules alone" test -s "$other_rule"

check "the manual page of tavrel-isp" test -s "$root/usr/share/man/man1/tavrel-isp.1.gz"
check "the manual page tells where the settings are" \
  grep -q 'config/tavrel' <(zcat "$root/usr/share/man/man1/tavrel-isp.1.gz")
check "the example settings file" test -s "$root/usr/share/doc/tavrel-isp/Config.ini.example"
check "the bash completion, where bash-completion looks for it" \
  grep -q "^complete .* tavrel-isp$" "$root/usr/share/bash-completion/completions/tavrel-isp"
packages=(tavrel-isp)
if $gui; then packages+=(tavrel-desktop); fi
for package in "${packages[@]}"; do
  check "$package's copyright file is in Debian's machine-readable format" \
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/usr/share/doc/$package/copyright"
  check "$package's changelog names this version" \
    grep -q "^tavrel-isp ($version)" <(zcat "$root/usr/share/doc/$package/changelog.gz")
done

if $gui; then
  check "the desktop program" test -x "$root/usr/bin/KorvelDIRuriveTool"
  check "KorvelDIRuriveTool --version names the version as tavrel-isp does" \
    test "$(env QT_QPA_PLATFORM=offscreen "$root/usr/bin/KorvelDIRuriveTool" --version)" = "KorvelDIRuriveTool $version"
  check "the desktop entry" \
    test -f "$root/usr/share/applications/io.github.tavrel.korveldirurivetool.desktop"
  check "the icon" test -f "$root/usr/share/icons/hicolor/64x64/apps/tavrel.png"
  check "the manual page of KorvelDIRuriveTool" \
    test -s "$root/usr/share/man/man1/KorvelDIRuriveTool.1.gz"
fi

end_checks "the Debian package"
