# The Word import wizard, its two prompts and their artwork, compiled into
# VelWordImport when the build has dialogs; they register themselves as the
# windows of the interactive imports.
add_library(VelWordImportDialogs OBJECT
  CDlgImportDocWizard.cpp
  CDlgImportDocWizard1.cpp
  CDlgLoadDocPrompt.cpp
  CDlgSplitDocProgress.cpp
  CWordImportDialogWindows.cpp
  WordImportDialogResources.cpp
  ${WIZARD_SOURCES}
)
lumora_public_headers(VelWordImportDialogs FOLDERS wordimport)
target_link_libraries(VelWordImportDialogs PUBLIC VelWizard VelText VelHost VelOleAut VelControls VelDialogs)
lumora_embed_resources(VelWordImportDialogs MODULE VelWordImport FILES
  BITMAP/129=art/import-side.png)
target_link_libraries(VelWordImport PRIVATE VelWordImportDialogs)
target_link_libraries(VelWordImport PUBLIC VelWizard VelControls VelDialogs)

lumora_add_tests(wordimport_dialog_tests
  SOURCES tests/ImportDialogsTest.cpp
  LIBS VelWordImport VelXml VelWordEngine VelBase LumoraQtTestSupport LibXml2::LibXml2)
