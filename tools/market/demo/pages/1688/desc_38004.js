var desc='<div>免浇水，四季常青。<img src="{{MARKET}}/img/38004.png"></div>';
