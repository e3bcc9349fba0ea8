SourceDesc='TURO_Data_Text';
Version='@VERSION@';
Author='Dunmar: Vantu';
 
StartString_Data='Data=[';
EndString_Data=']';
 
 
Data_Format='Complex';
Data_Domain='Other';
Data_LevelType='Peak';
Data_AbscUnit='Hz';
Data_BaseUnit='Pa';
Data_Legend='Complex curve';
 
Data=[
  1.000000E+002   1.000000E+000   0.000000E+000
  2.000000E+002   0.000000E+000   1.000000E+000
  4.000000E+002  -5.000000E-001   2.500000E-001
  8.000000E+002   1.000000E-003  -2.000000E+004
];
 
