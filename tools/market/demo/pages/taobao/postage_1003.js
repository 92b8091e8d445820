$callback({location:'浙江杭州',destination:"上海",carriage:'快递:<span>8.00</span>元 EMS:<em class="tb-rmb">&yen;</em><em class="tb-rmb-num">20.00</em>',estimation:'<SPAN>3</SPAN>天内送达&nbsp;'});
