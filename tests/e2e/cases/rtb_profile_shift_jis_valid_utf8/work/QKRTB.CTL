PAD:ON
INYOU:ý
TITLE:ON
SANSYO:ON

MAE:
ٌf *N*

ATO:
ý

