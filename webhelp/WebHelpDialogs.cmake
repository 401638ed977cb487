# The WebHelp wizard, its progress dialog and their artwork: a library of
# their own, which CWebHelpHelper::CreateWebHelpWizard loads when the wizard
# is asked for, so that VelWebHelp itself needs no Qt.
add_library(VelWebHelpDialogs SHARED
  CDlgWebHelpCompile.cpp
  CDlgWebHelpWizard.cpp
  CDlgWebHelpWizard1.cpp
  CDlgWebHelpWizard2.cpp
  CreateWebHelpWizard.cpp
  WebHelpDialogResources.cpp
  ${WIZARD_SOURCES}
)
lumora_public_headers(VelWebHelpDialogs FOLDERS webhelp)
target_link_libraries(VelWebHelpDialogs PUBLIC VelWebHelp VelWizard VelText VelHost VelControls VelDialogs)
# The artwork is found as VelWebHelp's, as the dialogs ask for it.
lumora_embed_resources(VelWebHelpDialogs MODULE VelWebHelp FILES
  BITMAP/25001=art/wizard-side.png
  ICON/25005=art/webhelp-icon.png)
target_compile_definitions(VelWebHelp PRIVATE LUMORA_WEBHELP_DIALOGS_LIBRARY="$<TARGET_FILE_NAME:VelWebHelpDialogs>")

lumora_add_tests(webhelp_dialog_tests
  SOURCES tests/WebHelpWizardTest.cpp tests/WebHelpCompileDialogTest.cpp tests/CreateWebHelpWizardTest.cpp
  LIBS VelWebHelpDialogs ${WEBHELP_TEST_LIBS} LumoraQtTestSupport)
