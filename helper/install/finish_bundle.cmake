# Run at install time, when the prefix is known: writes the service unit naming the installed
# helper, and lists the digests beside the installed files: the engine's and both validators' in
# Resources/SHA256SUMS, the application's and its window module's in
# Library/LaunchServices/SHA256SUMS.
# CONTENTS is the installed Contents folder as written (DESTDIR included), HELPER_EXEC the
# helper's path on the installed system, SERVICE_TEMPLATE the unit's template, PROTECT_EXEC the
# device rule program's path on the installed system and RULE_TEMPLATE the udev rule's template.
set(DOVRIN_HELPER_EXEC "${HELPER_EXEC}")
configure_file("${SERVICE_TEMPLATE}" "${CONTENTS}/Library/LaunchDaemons/com.dovrin.privileged-helper.service" @ONLY)
file(CHMOD "${CONTENTS}/Library/LaunchDaemons/com.dovrin.privileged-helper.service"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(DOVRIN_PROTECT_EXEC "${PROTECT_EXEC}")
configure_file("${RULE_TEMPLATE}" "${CONTENTS}/Library/LaunchDaemons/61-dovrin-protected-sources.rules" @ONLY)
file(CHMOD "${CONTENTS}/Library/LaunchDaemons/61-dovrin-protected-sources.rules"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
include(${CMAKE_CURRENT_LIST_DIR}/list_digests.cmake)
