# Writes files.json: the files the server holds for the program, with their
# sizes, so the page can tell a missing or truncated one at load.
file(SIZE ${FILE} size)
get_filename_component(name ${FILE} NAME)
file(WRITE ${OUT} "{\"served\": {\"${name}\": ${size}}}\n")
