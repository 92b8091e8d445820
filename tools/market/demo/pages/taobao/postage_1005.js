$callback({location:'广东潮州',destination:"上海",carriage:'快递:<span>12.00</span>元',estimation:'<SPAN>4</SPAN>天内送达&nbsp;'});
