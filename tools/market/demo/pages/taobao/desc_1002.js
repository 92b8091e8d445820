var desc='<p>精梳长绒棉磨毛工艺，亲肤透气。</p><p><img src="{{MARKET}}/img/1002.png"></p>';
