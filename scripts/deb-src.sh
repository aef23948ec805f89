# Sourced by deps.sh and windows-deps.sh: the deb-src entries that let apt
# fetch Debian's source packages, written the same way as the machine's deb
# entries, in a file of their own.
#   deb_src_file      where they go
#   deb_src_entries   the file's text, on standard output

deb_src_file() {
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        echo /etc/apt/sources.list.d/zelbo-deb-src.sources
    else
        echo /etc/apt/sources.list.d/zelbo-deb-src.list
    fi
}

deb_src_entries() {
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        # deb822 stanzas: the same stanza with Types: deb-src.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && !/(^|\n)Types:[^\n]*deb-src/ {
                 sub(/(^|\n)Types:[^\n]*/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/debian.sources
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /'
    fi
}
