PAD:ON
INYOU:NUM
INYOU:>
TITLE:ON
SANSYO:ON

MAE:
*Y*/*M*/*D* *N* *I*

ATO:
*w*

