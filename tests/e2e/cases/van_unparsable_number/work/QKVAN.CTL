PAD:ON
INYOU:NUM
TITLE:ON
RESNUM:ON
SANSYO:ON

MAE:
*Y*/*M*/*D* *N* *I*

ATO:
*w*

