# The help window's start page from the README: cmake -DREADME=... -DPAGE=... -DLEFT_OUT=a.md;b.md
# -P help_start_page.cmake
#
# The start page is the README down to its first section for developers ("## The tree"): what the
# suite is, the two commands, running an engine, the list of manuals. The README's links point into
# docs/; in the help folder the pages sit at the top, so "docs/" is taken off. Links to pages the
# help folder does not hold (LEFT_OUT, the developer guide) keep their text and lose the link.
file(READ ${README} text)
string(FIND "${text}" "\n## The tree" end)
if(end GREATER -1)
  string(SUBSTRING "${text}" 0 ${end} text)
  string(APPEND text "\n")
endif()
foreach(page IN LISTS LEFT_OUT)
  string(REPLACE "." "\\." pattern "${page}")
  string(REGEX REPLACE "\\[([^]]*)\\]\\(docs/${pattern}\\)" "\\1" text "${text}")
endforeach()
string(REPLACE "](docs/" "](" text "${text}")
file(WRITE ${PAGE} "${text}")
