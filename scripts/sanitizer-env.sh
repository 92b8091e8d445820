# Sourced by the scripts that run tests of the sanitizer build (build-asan/).
# The WebEngine libraries are not built with the sanitizer; Chromium's own sized deletes inside
# them read as type mismatches, so that one check is left to instrumented code.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
