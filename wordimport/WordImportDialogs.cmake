# The Word import wizard, its two prompts and their artwork: a library of
# their own, which CVelWordHelper loads when an interactive import first needs
# its windows, so that VelWordImport itself needs no Qt.
add_library(VelWordImportDialogs SHARED
  CDlgImportDocWizard.cpp
  CDlgImportDocWizard1.cpp
  CDlgLoadDocPrompt.cpp
  CDlgSplitDocProgress.cpp
  CWordImportDialogWindows.cpp
  WordImportDialogResources.cpp
  ${WIZARD_SOURCES}
)
lumora_public_headers(VelWordImportDialogs FOLDERS wordimport)
target_link_libraries(VelWordImportDialogs PUBLIC VelWordImport VelWizard VelText VelHost VelOleAut VelControls VelDialogs)
# The artwork is found as VelWordImport's, as the dialogs ask for it.
lumora_embed_resources(VelWordImportDialogs MODULE VelWordImport FILES
  BITMAP/129=art/import-side.png)
target_compile_definitions(VelWordImport PRIVATE LUMORA_WORDIMPORT_DIALOGS_LIBRARY="$<TARGET_FILE_NAME:VelWordImportDialogs>")

lumora_add_tests(wordimport_dialog_tests
  SOURCES tests/ImportDialogsTest.cpp
  LIBS VelWordImportDialogs VelXml VelWordEngine VelBase LumoraQtTestSupport LibXml2::LibXml2)
