# Writes the translation file IN to OUT with every context named "app". Texts are looked up by
# their Dutch key alone, wherever the key was written (a namespace, a class), so the compiled
# table holds one context, the one the lookup names.
file(READ "${IN}" text)
string(REGEX REPLACE "<name>[^<]*</name>" "<name>app</name>" text "${text}")
file(WRITE "${OUT}" "${text}")
