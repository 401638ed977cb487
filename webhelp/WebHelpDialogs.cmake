# The WebHelp wizard, its progress dialog and their artwork, compiled into
# VelWebHelp when the build has dialogs.
add_library(VelWebHelpDialogs OBJECT
  CDlgWebHelpCompile.cpp
  CDlgWebHelpWizard.cpp
  CDlgWebHelpWizard1.cpp
  CDlgWebHelpWizard2.cpp
  CreateWebHelpWizard.cpp
  WebHelpDialogResources.cpp
  ${WIZARD_SOURCES}
)
lumora_public_headers(VelWebHelpDialogs FOLDERS webhelp)
target_link_libraries(VelWebHelpDialogs PUBLIC VelWizard VelText VelHost VelControls VelDialogs)
lumora_embed_resources(VelWebHelpDialogs MODULE VelWebHelp FILES
  BITMAP/25001=art/wizard-side.png
  ICON/25005=art/webhelp-icon.png)
target_link_libraries(VelWebHelp PRIVATE VelWebHelpDialogs)
target_link_libraries(VelWebHelp PUBLIC VelWizard VelControls VelDialogs)

lumora_add_tests(webhelp_dialog_tests
  SOURCES tests/WebHelpWizardTest.cpp tests/WebHelpCompileDialogTest.cpp tests/CreateWebHelpWizardTest.cpp
  LIBS ${WEBHELP_TEST_LIBS} LumoraQtTestSupport)
