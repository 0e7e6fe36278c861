# Sourced by the build scripts. Sets the compiler cache so that a fresh clone in another folder
# reuses what the same sources compiled to before (CI clones the tree anew on the machine where it
# was just built), and records the wall time of each phase.
#
#   dovrin_cache_env ROOT       ccache keyed by paths relative to ROOT, not by the folder
#   phase_begin NAME            starts timing a phase (ends the one running)
#   phase_end                   ends the running phase
#   phase_table                 prints every phase recorded in this run, with the total
#
# Phases go to the file named by DOVRIN_PHASE_LOG (made by the outermost script), so that a
# script run by another adds its own phases to the same table.

dovrin_cache_env() {
  local root="$1"
  # Absolute paths below ROOT become relative before they are hashed, and the working folder
  # stays out of the hash, so clones in different folders share every object.
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  # A fresh clone's headers are new files: without this, ccache refuses to cache objects that
  # include a header written in the same second as the compile started. The precompiled headers
  # (cmake/precompiled_headers.cmake) are cached, and so are the compiles that use them, only
  # with pch_defines and time_macros.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime,time_macros,pch_defines}"
  # Every compile that uses a precompiled header hashes it, a few hundred MB; the inode cache
  # hashes each once.
  export CCACHE_INODECACHE="${CCACHE_INODECACHE:-true}"
  # Room for the sanitizer build, the fuzz build and a Release build together (with the
  # application they came to 11 GB, so 12 GB began to evict what a warm run needs), without
  # letting the cache itself fill a shared disk.
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
}

# Warns when the folder a build goes into has less free space than a whole run takes, so that a
# run that then fails says why before its compiler does.
#   disk_space_check FOLDER GIB
disk_space_check() {
  local folder="$1" need="$2" free_kib
  mkdir -p "$folder"
  free_kib="$(df -Pk "$folder" | awk 'NR==2 {print $4}')"
  if [[ -n "$free_kib" && "$free_kib" -lt $((need * 1024 * 1024)) ]]; then
    echo "warning: only $((free_kib / 1024 / 1024)) GiB free in $folder; a whole build and test run takes about $need GiB" >&2
  fi
}

phase_begin() {
  phase_end
  _dovrin_phase_name="$1"
  _dovrin_phase_start="$(date +%s)"
}

phase_end() {
  if [[ -n "${_dovrin_phase_name:-}" && -n "${DOVRIN_PHASE_LOG:-}" ]]; then
    printf '%s\t%s\n' "$_dovrin_phase_name" "$(($(date +%s) - _dovrin_phase_start))" >>"$DOVRIN_PHASE_LOG"
  fi
  _dovrin_phase_name=""
}

phase_table() {
  [[ -n "${DOVRIN_PHASE_LOG:-}" && -s "$DOVRIN_PHASE_LOG" ]] || return 0
  echo "== phase times (wall clock, $(nproc) cores)"
  awk -F'\t' '{ printf "  %-12s %6d s  %3d:%02d\n", $1, $2, $2 / 60, $2 % 60; total += $2 }
              END { printf "  %-12s %6d s  %3d:%02d\n", "total", total, total / 60, total % 60 }' "$DOVRIN_PHASE_LOG"
}
