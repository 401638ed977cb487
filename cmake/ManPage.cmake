# cmake -DLUMORA=<lumora> -DOUTPUT=<lumora.1> -DHELP2MAN=<help2man> -P ManPage.cmake
# Writes the manual page from the command's own help: the main --help through
# help2man, and one section per subcommand from its --help.
execute_process(COMMAND ${LUMORA} --help OUTPUT_VARIABLE main RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${LUMORA} --help failed: ${result}")
endif()
# The subcommands are the lines of the Subcommands block: two spaces, a name, a description.
string(REGEX MATCH "Subcommands:\n(.*)" block "${main}")
string(REGEX MATCHALL "\n  [a-z][a-z-]*" names "\n${CMAKE_MATCH_1}")
set(include "[DESCRIPTION]\nlumora converts compiled help files (.chm) and help projects (.hhp) to WebHelp, documents COM type\nlibraries as HTML pages, imports Word documents as HTML topics, and opens the workbench window, in\nwhich the context IDs of C headers are mapped to the topics of a help project.\n\n[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND ${LUMORA} ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
  if(result EQUAL 0)
    string(REPLACE "\\" "\\\\" help "${help}")
    # Lines that start with a dot or a quote would be read as requests.
    string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
    string(APPEND include ".SS \"lumora ${name}\"\n.nf\n${help}\n.fi\n")
  endif()
endforeach()
string(APPEND include "[EXIT STATUS]\n0 on success, 1 when the job failed, 2 for bad usage.\n\n[FILES]\n.I /usr/share/lumora/whtemplates\nthe WebHelp page templates;\n.br\n.I /usr/share/lumora/help\nthe user guide (a help project).\n")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(WRITE ${folder}/lumora.h2m "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section 1
                        --name "help-authoring tools: WebHelp, type library pages, Word import, context IDs"
                        --include ${folder}/lumora.h2m --output ${OUTPUT} ${LUMORA}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${result}")
endif()
