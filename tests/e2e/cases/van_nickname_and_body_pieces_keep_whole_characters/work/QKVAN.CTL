PAD:ON
INYOU:> 
TITLE:ON
SANSYO:ON
NICKNAME:AŽR“c‘¾˜Y‰Ô

MAE:
*Y*/*M*/*D* *N* *I*

ATO:
*w*

