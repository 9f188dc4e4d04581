# Sourced by the build scripts from the clone's root: compile through ccache
# when it is installed, so that a machine which built these sources before
# (CI runs every time on a new clone) compiles again only what changed.
# Paths are hashed relative to the clone, so clones in other folders share
# the cache; debug information then names files relative to the clone.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
