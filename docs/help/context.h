/* Help context IDs of the Lumora help tools' dialogs. */
#define IDH_WELCOME          1000
#define IDH_WEBHELP_STEP1    1001
#define IDH_WEBHELP_STEP2    0x3EA
#define IDH_IMPORT_DOC       1010
#define IDH_CONTEXT_IDS      1020
