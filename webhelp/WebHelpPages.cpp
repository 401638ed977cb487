// The frame and navigation pages of a WebHelp folder: index.html and the
// header, navigation, navigation-bar and main pages made from the chosen template.

#include "webhelp/CWebHelpHelper.h"

void CWebHelpHelper::WebHelp_OutputIndexPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Toc_HeaderPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Index_HeaderPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Search_HeaderPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Toc_NavPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Index_NavPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Search_NavPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Toc_NavBarPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Index_NavBarPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Search_NavBarPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Toc_MainPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Index_MainPage(CString) {}
void CWebHelpHelper::WebHelp_Output_Search_MainPage(CString) {}
