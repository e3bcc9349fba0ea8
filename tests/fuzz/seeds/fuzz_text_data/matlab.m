MatLab_DatasetDesc=set;
SourceDesc='x';
StartString_Data='Data=[';
EndString_Data=']';
set1__Data_Format='Real';
set1__Data=[
1 2;
3 4;
];
