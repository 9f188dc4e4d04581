#!/usr/bin/env bash
# The Debian package from a finished build: cpack makes it, dpkg -x unpacks it
# into a temporary root, and the installed programs run from there: the
# version, a simulated flash, where the settings are read, and the files the
# package must carry.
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
  echo "FAILED: cpack could not build the package" >&2
  exit 1
fi
deb=$(find "$work/package" -maxdepth 1 -name 'tavrel_*.deb')
check "one package named tavrel_${version}_<arch>.deb" \
  test "$(basename "$deb")" = "tavrel_${version}_$(dpkg --print-architecture).deb"
dpkg-deb --field "$deb" Package Version Depends
check "its dependencies come from the programs' libraries" \
  grep -q 'libstdc++6' <(dpkg-deb --field "$deb" Depends)

root=$work/root
dpkg -x "$deb" "$root"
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
check "dpkg removes the package" in_root_dpkg --remove tavrel
check "remove leaves the installed rule" test -s "$site_rule"
check "dpkg purges the package" in_root_dpkg --purge tavrel
check "purge removes the rule udev-rule --install wrote" test ! -e "$site_rule"
check "purge leaves other rules alone" test -s "$other_rule"

check "the manual page of tavrel-isp" test -s "$root/usr/share/man/man1/tavrel-isp.1.gz"
check "the manual page tells where the settings are" \
  grep -q 'config/tavrel' <(zcat "$root/usr/share/man/man1/tavrel-isp.1.gz")
check "the example settings file" test -s "$root/usr/share/doc/tavrel/Config.ini.example"

if [ -e "$build/gui/KorvelDIRuriveTool" ]; then
  check "the desktop program" test -x "$root/usr/bin/KorvelDIRuriveTool"
  check "KorvelDIRuriveTool --version runs from the unpacked root" \
    env QT_QPA_PLATFORM=offscreen "$root/usr/bin/KorvelDIRuriveTool" --version
  check "the desktop entry" test -f "$root/usr/share/applications/KorvelDIRuriveTool.desktop"
  check "the icon" test -f "$root/usr/share/icons/hicolor/64x64/apps/tavrel.png"
  check "the manual page of KorvelDIRuriveTool" \
    test -s "$root/usr/share/man/man1/KorvelDIRuriveTool.1.gz"
  check "the package asks for Qt's X11 platform plugin" \
    grep -q 'qt6-qpa-plugins' <(dpkg-deb --field "$deb" Depends)
fi

end_checks "the Debian package"
